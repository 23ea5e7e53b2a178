#pragma once
// The remote configuration: integer and boolean values by key, each with a default, from a JSON
// object document such as {"AdPriority0": 2, "CB_promotion": true}.
//
// At start-up the document stored in the data folder by an earlier launch is activated; then the
// configured address is fetched in the background. A fetched document that passes the checks is
// stored (written whole, then renamed) and becomes active at the next launch, never during this
// one, so values do not change under a running game. The store runs on a worker thread, since
// the write waits for the disk and must not hold a frame up; fetch() reads Running until it is
// done, and destroying the service waits for it.
//
// A document is refused, with an error line and nothing changed, when it is missing, larger than
// 64 KiB, nested deeper than 64, not JSON, not an object, or has a member that is neither an
// integer that fits 32 bits nor a boolean, or gives a key of expectKinds() a value of the other
// type. Asking for a key the document lacks answers the default; asking for a key of the other
// type is an error line (once per key) and the default.

#include "platform/core/platform_service.h"
#include "platform/json/json.h"
#include "platform/net/web_request.h"

#include <cstddef>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace stuntline {

class DataFolder;
class Log;
class MainThreadQueue;
class WebRequests;

class RemoteConfig final : public PlatformService {
public:
    static constexpr std::size_t kMaxDocumentBytes = 64u << 10;
    static constexpr std::string_view kStoredName = "remote_config.json";

    enum class Fetch { NotStarted, Running, Stored, Failed };
    enum class Kind { Integer, Boolean };
    using Kinds = std::map<std::string, Kind, std::less<>>;

    // The fetched document is stored with the folder's background write, whose end comes through
    // `queue`.
    RemoteConfig(Log& log, DataFolder& folder, MainThreadQueue& queue);
    ~RemoteConfig() override;
    RemoteConfig(const RemoteConfig&) = delete;
    RemoteConfig& operator=(const RemoteConfig&) = delete;

    // The type each key the game reads must have; set before start(). Keys not named here may be
    // either type.
    void expectKinds(Kinds kinds) { kinds_ = std::move(kinds); }

    // Activates the stored document; then, when `url` is not empty, starts fetching it.
    void start(WebRequests& web, const std::string& url);

    int getInt(std::string_view key, int def) const;
    bool getBool(std::string_view key, bool def) const;

    // Collects the fetch when it has finished.
    void poll() override;
    Fetch fetch() const { return fetch_; }

    // The checks above, shared by the stored and the fetched document: the document, or nothing
    // with the reason in *error.
    static std::optional<Json> check(std::string_view text, const Kinds& kinds, std::string* error);

private:
    const Json* member(std::string_view key, bool wantInt) const;

    Log& log_;
    DataFolder& folder_;
    MainThreadQueue& queue_;
    Json active_ = Json::object();
    std::optional<WebTextRequest> request_;
    std::string url_;
    Kinds kinds_;
    Fetch fetch_ = Fetch::NotStarted;
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0); // owns the write's completion
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace stuntline
