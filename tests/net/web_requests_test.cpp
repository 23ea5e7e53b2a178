// The web-request service against a real HTTP server on 127.0.0.1 and real files: what a routine
// gets back for each kind of answer, and that no refused address is ever transferred.

#include "loopback_server.h"
#include "net_test_support.h"

#include "platform/core/component.h"
#include "platform/net/web_requests.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace stuntline {
namespace {

using testing::LoopbackServer;

bool curlLoaded() { return dlopen("libcurl.so.4", RTLD_NOLOAD | RTLD_LAZY) != nullptr; }
// Before any case ran: libcurl is loaded by the first transfer over the network, never linked.
const bool curlAtStart = curlLoaded();

// Fetches `url` as text in a routine started on its first frame and keeps what came back.
struct Fetcher : Component {
    Fetcher(WebRequests& web, std::string url) : web(web), url(std::move(url)) {}
    // The handle is kept so that a test can stop this routine from outside.
    void onStart() override { handle = startRoutine(fetch()); }
    Routine fetch() {
        ++started;
        // The request is a temporary that lives in the routine's frame while it waits. Destroying
        // the frame therefore destroys the request, which the cancelling test relies on.
        WebText reply = co_await web.getText(url);
        result = std::move(reply);
    }
    WebRequests& web;
    std::string url;
    RoutineHandle handle;
    int started = 0;
    // Filled only after the wait ends, so an empty result means the routine never got past it.
    std::optional<WebText> result;
};

class WebRequestsTest : public testing::NetFixture {
protected:
    // Small limits make the edges cheap to reach: /slow fails after half a second, 1001 bytes is
    // already too much, and a third redirect is one too many. Relative file addresses start from
    // the scratch folder.
    WebRequestsTest() {
        limits.timeoutSeconds = 0.5;
        limits.maxBodyBytes = 1000;
        limits.maxRedirects = 2;
        limits.fileBase = folder.path();
    }
    // Runs a fetch through a routine until it has a result (or a generous real-time bound).
    WebText fetch(const std::string& url) {
        WebRequests web(limits);
        // Once added, the service is driven by the engine's own frames, so the test does not poll
        // it by hand.
        engine.addService(web);
        Fetcher* fetcher = nullptr;
        openScene([&](Scene& s) { fetcher = &s.createObject("fetcher").addComponent<Fetcher>(web, url); });
        stepUntil([&] { return fetcher->result.has_value(); });
        // The service is a local, so it has to leave the engine before it is destroyed on return.
        engine.removeService(web);
        EXPECT_TRUE(fetcher->result) << url << " never finished";
        // An unfinished fetch gives a default reply instead of reading an empty optional, and the
        // caller's checks still run.
        return fetcher->result.value_or(WebText{});
    }
    LoopbackServer server;
    WebRequestLimits limits;
};

TEST_F(WebRequestsTest, AnswersOverHttp) {
    struct Case {
        const char* path;
        bool ok;
        long status;
        const char* body;
        const char* error; // a part of the error text
    };
    // A null body means only the size is compared. A chunked answer does not declare its length up
    // front, so the cap has to be applied to the bytes as they arrive.
    const Case cases[] = {
        {"/hello", true, 200, "hello from loopback", ""},
        {"/missing", false, 404, "", "404"},
        {"/redirect/2", true, 200, "end of the chain", ""},  // at the limit
        {"/redirect/3", false, 0, "", "redirect"},           // over it
        {"/to-file", false, 0, "", ""},                      // a redirect may not leave http(s)
        {"/slow", false, 0, "", "timed out"},
        {"/big/1000", true, 200, nullptr, ""},               // exactly the cap
        {"/big/1001", false, 0, "", "larger than 1000 bytes"},
        {"/big-chunked/1000", true, 200, nullptr, ""},
        {"/big-chunked/5000", false, 0, "", "larger than 1000 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WebText reply = fetch(server.url(c.path));
        EXPECT_EQ(reply.ok, c.ok) << reply.error;
        // Zero in the table means the status is not compared.
        if (c.status) {
            EXPECT_EQ(reply.status, c.status);
        }
        if (c.body) {
            EXPECT_EQ(reply.body, c.body);
        } else if (c.ok) {
            EXPECT_EQ(reply.body.size(), 1000u);
        }
        // A reply has error text exactly when it is not ok. This still covers /to-file, whose
        // empty entry would be found in any text by the next check.
        EXPECT_EQ(reply.error.empty(), c.ok) << reply.error;
        EXPECT_NE(reply.error.find(c.error), std::string::npos) << reply.error;
    }
}

// A headless run's poll waits for what was asked before it, so the reply is seen in the frame
// after the request however slow the server; a window's poll never waits.
TEST_F(WebRequestsTest, AHeadlessPollWaitsForTheRepliesDueAtItAndAWindowsNever) {
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "headless" : "window");
        limits.waitForReplies = wait;
        WebRequests web(limits);
        WebTextRequest late = web.getText(server.url("/late/150"));
        WebTextRequest file = web.getText("file://" + (folder.path() / "missing.txt").string());
        web.poll();
        EXPECT_TRUE(file.done());
        EXPECT_EQ(late.done(), wait);
        if (!wait) continue;
        WebText reply = late.take();
        EXPECT_TRUE(reply.ok) << reply.error;
        EXPECT_EQ(reply.body, "late but there");
    }
}

TEST_F(WebRequestsTest, RefusedSchemesFailBeforeAnyTransfer) {
    WebRequests web(limits);
    // The list mixes other schemes, an upper-case one, a missing scheme, an empty address and a
    // scheme with a space in it.
    for (const char* url : {"ftp://127.0.0.1/x", "gopher://127.0.0.1/", "FTP://127.0.0.1/x", "dict://127.0.0.1:1/",
                            "127.0.0.1/hello", "", "javascript:alert(1)", "ht tp://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        WebTextRequest request = web.getText(url);
        EXPECT_TRUE(request.done()) << "refused before the first poll";
        // No transfer may have been created, not even one that is cancelled straight away.
        EXPECT_EQ(web.running(), 0u);
        WebText reply = request.take();
        EXPECT_FALSE(reply.ok);
        EXPECT_NE(reply.error.find("refused"), std::string::npos) << reply.error;
    }
    // Swaps the first four letters, so only the case of the scheme differs from an address that
    // works.
    WebTextRequest upper = web.getText(server.url("/hello").replace(0, 4, "HTTP"));
    EXPECT_FALSE(upper.done()) << "a scheme is matched without regard to case";
}

TEST_F(WebRequestsTest, BytesArriveUnchanged) {
    WebRequests web(limits);
    WebBytesRequest request = web.getBytes(server.url("/bytes"));
    // No engine takes part here, so the service moves on only when polled.
    stepUntil([&] {
        web.poll();
        return request.done();
    });
    WebBytes reply = request.take();
    ASSERT_TRUE(reply.ok) << reply.error;
    // The zero byte comes first: treating the body as a C string would give an empty result.
    EXPECT_EQ(reply.body, (std::vector<std::uint8_t>{0x00, 0x01, 0xff, 0x80}));
    EXPECT_FALSE(request.take().ok) << "a result is taken once";
}

TEST_F(WebRequestsTest, FilesAreReadOnlyWhenRegularAndWithinTheCap) {
    folder.write("doc.json", "{\"a\": 1}");
    folder.write("big.bin", std::string(1001, 'z'));
    folder.write("name with space.txt", "spaced");
    // Asserted because without the pipe its case would report an absent file instead of the wrong
    // kind of file.
    ASSERT_EQ(::mkfifo((folder.path() / "pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder.path() / "doc.json", folder.path() / "link.json");
    const std::string abs = "file://" + folder.path().string();
    struct Case {
        std::string url;
        bool ok;
        const char* body;
        const char* error;
    };
    // Escapes are decoded before the file is opened: %20 becomes a space and finds the file, %00
    // would put a NUL inside the path and is refused, and %zz is not hexadecimal. The plain folder
    // address shows that a directory is not read as a file.
    const Case cases[] = {
        {abs + "/doc.json", true, "{\"a\": 1}", ""},
        {"file://doc.json", true, "{\"a\": 1}", ""}, // relative to the settings folder
        {"file://localhost" + folder.path().string() + "/doc.json", true, "{\"a\": 1}", ""},
        {abs + "/link.json", true, "{\"a\": 1}", ""},
        {abs + "/name%20with%20space.txt", true, "spaced", ""},
        {abs + "/big.bin", false, "", "larger than 1000 bytes"},
        {abs + "/pipe", false, "", "not a regular file"}, // must not block
        {abs, false, "", "directory"},
        {abs + "/absent", false, "", "No such file"},
        {abs + "/doc.json%00.txt", false, "", "NUL"},
        {abs + "/doc.json?x=1", false, "", "query"},
        {abs + "/bad%zz", false, "", "escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WebText reply = fetch(c.url);
        EXPECT_EQ(reply.ok, c.ok) << reply.error;
        EXPECT_EQ(reply.body, c.body);
        // A file has no HTTP status, so it stays 0 even when the read succeeds.
        EXPECT_EQ(reply.status, 0);
        EXPECT_NE(reply.error.find(c.error), std::string::npos) << reply.error;
    }
}

// Every launch would pay for libcurl and its TLS libraries before main, and the shipped settings
// read every document from files.
TEST_F(WebRequestsTest, LibcurlIsLoadedByTheFirstTransferOverTheNetworkAndNotForFiles) {
    EXPECT_FALSE(curlAtStart) << "libcurl is linked into the binary";
    if (curlLoaded()) GTEST_SKIP() << "libcurl was loaded by an earlier case of this process";
    folder.write("doc.json", "{}");
    EXPECT_TRUE(fetch("file://doc.json").ok);
    EXPECT_FALSE(curlLoaded());
    EXPECT_TRUE(fetch(server.url("/hello")).ok);
    EXPECT_TRUE(curlLoaded());
}

TEST_F(WebRequestsTest, AStoppedRoutineCancelsItsRequest) {
    WebRequests web(limits);
    engine.addService(web);
    Fetcher* stopped = nullptr;
    Fetcher* deactivated = nullptr;
    openScene([&](Scene& s) {
        stopped = &s.createObject("stopped").addComponent<Fetcher>(web, server.url("/slow"));
        deactivated = &s.createObject("deactivated").addComponent<Fetcher>(web, server.url("/slow"));
    });
    // Waits until the server has seen both requests, so the stops below hit transfers that are
    // really under way.
    stepUntil([&] { return server.slowArrived == 2; });
    ASSERT_EQ(web.running(), 2u);

    // Nothing is stepped or polled between a stop and its count, so the request must go at once
    // and not at the next frame.
    stopped->stopRoutine(stopped->handle);
    EXPECT_EQ(web.running(), 1u) << "the easy handle goes with the routine's frame";
    deactivated->object().setActive(false);
    EXPECT_EQ(web.running(), 0u) << "deactivating the owner stops its routines and their requests";
    // A few more frames give a routine that was wrongly left alive the chance to resume and store
    // a result.
    frames(3);
    EXPECT_FALSE(stopped->result);
    EXPECT_FALSE(deactivated->result);
    EXPECT_EQ(stopped->started, 1);
    engine.removeService(web);
}

TEST_F(WebRequestsTest, ARequestOutlivingItsServiceReadsAsShutDown) {
    // Declared outside the block below so that it outlives the service, and optional so that the
    // test chooses when it is destroyed.
    std::optional<WebTextRequest> request;
    {
        WebRequests web(limits);
        request.emplace(web.getText(server.url("/slow")));
        web.poll();
    }
    // The request is finished by the service's end alone, with no further poll, so whoever waits
    // on it is not left hanging.
    ASSERT_TRUE(request->done());
    WebText reply = request->take();
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.error.find("shut down"), std::string::npos) << reply.error;
    request.reset(); // and it is let go without touching the service
}

} // namespace
} // namespace stuntline
