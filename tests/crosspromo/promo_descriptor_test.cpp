// The promo descriptor as read, the cache file names, icon files into sprites, icon addresses and
// store links: the pieces the three panels share.

#include "crosspromo/icon_address.h"
#include "crosspromo/more_apps_handler.h"
#include "crosspromo/more_apps_utils.h"
#include "crosspromo/native_ads_handler.h"
#include "crosspromo/native_ads_utils.h"
#include "crosspromo/self_cross_promo_utils.h"
#include "crosspromo/self_cross_promotion_handler.h"
#include "crosspromo/store_link.h"
#include "crosspromo/test_png.h"
#include "platform/files/data_folder.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace stuntline {
namespace {

using Brenlow::CrossPromoDescriptor;
using Brenlow::parsePromoDescriptor;
using Brenlow::MoreAppsPage::Utils;
using Brenlow::SelfCrossPromo::NativeAdsUtils;
using Brenlow::SelfCrossPromo::SelfCrossPromoUtils;

// Both halves are held by value, so a test can look at them after the Log inside parse() is gone.
struct Parsed {
    std::optional<CrossPromoDescriptor> desc;
    std::vector<LogLine> lines;
};

// Each call makes its own Log and switches line keeping on before the parse, so the lines handed
// back belong to this one text. Pass another prefix to check that the caller's prefix reaches the
// error lines.
Parsed parse(const std::string& text, std::string_view prefix = "SelfCrossPromo: ") {
    Log log;
    log.keepRecent(true);
    Parsed out;
    out.desc = parsePromoDescriptor(text, prefix, log);
    out.lines = log.recent();
    return out;
}

// The table separates what is tolerated from what refuses the whole text. A version that is not a
// whole number within 32 bits reads as 0 and the text still parses, and a missing list counts as
// no apps. A list key holding something other than an array, text that is not complete JSON,
// nesting that is too deep or a text that is too long gives no descriptor at all.
TEST(PromoDescriptor, VersionAndListReadings) {
    struct Case {
        const char* what;
        std::string text;
        bool parses;
        int32_t version;
        int32_t count;
    };
    // Spliced into several rows as the list, so a count of 2 shows that the Android key was read,
    // and 0 in the row with the other keys shows that they were passed over.
    const std::string two = R"([{"Id": "a"}, {"Id": "b"}])";
    // Some rows sit just past a limit. 2147483648 is one above the largest int32_t and must read
    // as 0, not wrap to a negative number. 65 brackets are one level more than 64. The padding
    // alone is 64 << 10 = 65536 bytes, so with the text around it the body is over 64 KiB,
    // although it is valid JSON with a good version.
    const Case cases[] = {
        {"only a version", R"({"Version": 3})", true, 3, 0},
        {"version as a number", R"({"Version": 7, "AppsList-Android": )" + two + "}", true, 7, 2},
        {"version as a string", R"({"Version": "7", "AppsList-Android": )" + two + "}", true, 7, 2},
        {"version as a signed string", R"({"Version": " -12 "})", true, -12, 0},
        {"a fraction", R"({"Version": 2.5})", true, 0, 0},
        {"a whole number written as a fraction", R"({"Version": 7.0})", true, 0, 0},
        {"a fraction in a string", R"({"Version": "2.5"})", true, 0, 0},
        {"beyond 32 bits", R"({"Version": 4294967296})", true, 0, 0},
        {"beyond 32 bits in a string", R"({"Version": "2147483648"})", true, 0, 0},
        {"the largest 32-bit value", R"({"Version": 2147483647})", true, 2147483647, 0},
        {"not numeric", R"({"Version": "seven"})", true, 0, 0},
        {"a boolean", R"({"Version": true})", true, 0, 0},
        {"missing version", R"({"AppsList-Android": )" + two + "}", true, 0, 2},
        {"missing list", R"({"Version": 4, "Other": 1})", true, 4, 0},
        {"a list under another key", R"({"Version": 4, "AppsList": )" + two + R"(, "AppsList-iOS": )" + two + "}",
         true, 4, 0},
        {"an empty list", R"({"Version": 4, "AppsList-Android": []})", true, 4, 0},
        {"a root array", R"([1, 2])", true, 0, 0},
        {"a list that is a string", R"({"Version": 4, "AppsList-Android": "apps"})", false, 0, 0},
        {"a list that is an object", R"({"Version": 4, "AppsList-Android": {"Id": "a"}})", false, 0, 0},
        {"a list that is null", R"({"Version": 4, "AppsList-Android": null})", false, 0, 0},
        {"empty text", "", false, 0, 0},
        {"a root number", "5", false, 0, 0},
        {"truncated", R"({"Version": 4, "AppsList-Android": [)", false, 0, 0},
        {"not JSON", "<html>404</html>", false, 0, 0},
        {"nested deeper than 64", std::string(65, '[') + std::string(65, ']'), false, 0, 0},
        {"over 64 KiB", R"({"Version": 9, "Pad": ")" + std::string(64 << 10, 'x') + R"("})", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed p = parse(c.text);
        // Has to be an ASSERT: a mismatch ends the test here, before the code below dereferences
        // an empty optional.
        ASSERT_EQ(p.desc.has_value(), c.parses);
        if (c.parses) {
            EXPECT_EQ(p.desc->Version, c.version);
            EXPECT_EQ(p.desc->AppsCount, c.count);
            // AppsCount is stored apart from Items, so both are held to the same number; code that
            // counts with one and indexes the other depends on that.
            EXPECT_EQ(p.desc->Items.size(), size_t(c.count));
            // A version that falls back to 0 is not reported: even a fraction or a boolean leaves
            // the log empty.
            EXPECT_TRUE(p.lines.empty());
        } else {
            // Asserted first because lines[0] is read next.
            ASSERT_EQ(p.lines.size(), 1u) << "one error line, nothing else";
            EXPECT_EQ(p.lines[0].level, LogLevel::Error);
            EXPECT_EQ(p.lines[0].text, "SelfCrossPromo: Json parse error");
        }
    }
}

// Five elements go in and five items come out. An element with nothing usable still takes up its
// place, because icon files are named by index and dropping one would shift the later apps onto
// the wrong icons.
TEST(PromoDescriptor, ElementsKeepTheirOrderAndOnlyTheirThreeTexts) {
    Parsed p = parse(R"({"Version": 1, "Extra": {"deep": [1, 2]}, "AppsList-Android": [
        {"AppTitle": "First", "IconUrl": "https://127.0.0.1:8443/a/0.png", "Id": "app.first", "Rating": 5},
        {"AppTitle": "Second"},
        {"Id": 42, "AppTitle": true, "IconUrl": null},
        "not an object",
        {"AppTitle": ["a"], "IconUrl": {"u": 1}, "Id": "app.fifth"}
    ]})");
    ASSERT_TRUE(p.desc);
    ASSERT_EQ(p.desc->AppsCount, 5);
    const auto& items = p.desc->Items;
    EXPECT_EQ(items[0].AppTitle, "First");
    EXPECT_EQ(items[0].IconUrl, "https://127.0.0.1:8443/a/0.png");
    EXPECT_EQ(items[0].Id, "app.first");
    EXPECT_EQ(items[1].AppTitle, "Second");
    EXPECT_FALSE(items[1].IconUrl);
    EXPECT_FALSE(items[1].Id);
    EXPECT_EQ(items[2].Id, "42") << "a number reads as its text";
    EXPECT_EQ(items[2].AppTitle, "true");
    EXPECT_FALSE(items[2].IconUrl) << "null is absent";
    // Each field is an optional that tests true when present, so one expression covers the three
    // of them.
    EXPECT_FALSE(items[3].AppTitle || items[3].IconUrl || items[3].Id) << "an element that is not an object";
    EXPECT_FALSE(items[4].AppTitle || items[4].IconUrl) << "arrays and objects are absent";
    EXPECT_EQ(items[4].Id, "app.fifth");
}

// A list that is too long is cut, not refused. With ids app.0 to app.149 the last one kept is
// app.99, and the single error line gives the full count of 150.
TEST(PromoDescriptor, AListOfMoreThanAHundredAppsIsReadAsItsFirstHundred) {
    std::string list;
    // The comma goes before each entry but the first, which keeps the joined text valid JSON.
    for (int i = 0; i < 150; ++i) list += (i ? "," : "") + std::string(R"({"Id": "app.)") + std::to_string(i) + "\"}";
    Parsed p = parse(R"({"Version": 2, "AppsList-Android": [)" + list + "]}", "MoreAppsPage: ");
    ASSERT_TRUE(p.desc);
    EXPECT_EQ(p.desc->AppsCount, 100);
    EXPECT_EQ(p.desc->Items.back().Id, "app.99");
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].level, LogLevel::Error);
    EXPECT_EQ(p.lines[0].text, "MoreAppsPage: the list holds 150 apps; only the first 100 are read");
}

// The handlers write into one shared Log, so the comparison at the end checks each prefix and the
// order of the lines at once. Empty text is enough to make each of them refuse.
TEST(PromoDescriptor, EachHandlerParsesUnderItsOwnPrefixAndPrints) {
    Log log;
    log.keepRecent(true);
    EXPECT_FALSE(Brenlow::SelfCrossPromo::SelfCrossPromotionHandler::parseResponse("", log));
    EXPECT_FALSE(Brenlow::SelfCrossPromo::NativeAdsHandler::parseResponse("", log));
    EXPECT_FALSE(Brenlow::MoreAppsPage::MoreAppsHandler::parseResponse("", log));
    auto desc = Brenlow::MoreAppsPage::MoreAppsHandler::parseResponse(
        R"({"Version": 5, "AppsList-Android": [{"AppTitle": "T", "IconUrl": "u", "Id": "i"}, {}]})", log);
    ASSERT_TRUE(desc);
    desc->Print(log, "MoreAppsPage: ");
    desc->Items[0].Print(log, "MoreAppsPage: ");
    // The second element was an empty object: its absent texts print as empty ones, with the
    // labels still in place.
    desc->Items[1].Print(log, "MoreAppsPage: ");
    std::vector<std::string> texts;
    for (const LogLine& l : log.recent()) texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"SelfCrossPromo: Json parse error", "NativeAds: Json parse error",
                                               "MoreAppsPage: Json parse error", "MoreAppsPage: Version: 5, AppsCount: 2",
                                               "MoreAppsPage: Title: T, icon url: u, id: i",
                                               "MoreAppsPage: Title: , icon url: , id: "}));
    EXPECT_EQ(Brenlow::SelfCrossPromo::SelfCrossPromotionHandler::KEY_VERSION, "Version");
    // The key exists both in two parts and as a whole, and this keeps the spellings from drifting
    // apart.
    EXPECT_EQ(std::string(Brenlow::PromoHandler::KEY_APPLIST) + std::string(Brenlow::PromoHandler::KEY_ANDROID),
              Brenlow::kAppListKey);
    EXPECT_EQ(Brenlow::PromoHandler::KEY_IOS, "-iOS");
}

// Each test gets a scratch folder of its own, so files left by one cannot change what another
// finds.
class PromoCacheFiles : public ::testing::Test {
protected:
    PromoCacheFiles() {
        log.keepRecent(true);
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and that
        // string then holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "stuntline-cache-XXXXXX").string();
        if (::mkdtemp(pattern.data())) root = pattern;
    }
    ~PromoCacheFiles() override {
        // With an error_code the removal reports failure through ec instead of throwing out of a
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // The stream is flushed and closed when the function returns, so the file is complete before
    // the next line of the test reads it.
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream out(root / name, std::ios::binary);
        out << bytes;
    }
    Log log;
    std::filesystem::path root;
};

// The names are spelled out, not taken from the constants, so that changing a constant fails here:
// files already on disk under the old name would no longer be found.
TEST_F(PromoCacheFiles, TheFileNamesAreTheOnesEarlierLaunchesLeft) {
    DataFolder here(root, log);
    EXPECT_EQ(SelfCrossPromoUtils::MORE_APPS_FILENAME, "Brenlow_SelfCrossPromo.json");
    EXPECT_EQ(NativeAdsUtils::MORE_APPS_FILENAME, "Brenlow_NativeAds.json");
    EXPECT_EQ(Utils::MORE_APPS_FILENAME, "Brenlow_MoreApps.json");
    EXPECT_EQ(SelfCrossPromoUtils::ImageFileName(0), "SelfCrossPromo_0.png");
    EXPECT_EQ(SelfCrossPromoUtils::ImageFileName(12), "SelfCrossPromo_12.png");
    EXPECT_EQ(NativeAdsUtils::ImageFileName(3), "NativeAds_3.png");
    EXPECT_EQ(Utils::ImageFileName(99), "MoreAppIcon_99.png");
    EXPECT_EQ(SelfCrossPromoUtils::GetSettingsFilePath(here), root / "Brenlow_SelfCrossPromo.json");
    EXPECT_EQ(Utils::GetImagePath(here, 2), root / "MoreAppIcon_2.png");
    EXPECT_FALSE(NativeAdsUtils::ConfigFileExists(here));
    write("Brenlow_NativeAds.json", "{}");
    EXPECT_TRUE(NativeAdsUtils::ConfigFileExists(here));
    EXPECT_FALSE(SelfCrossPromoUtils::ConfigFileExists(here)) << "each panel has its own file";
}

// Four indexes stand for four states: 0 is a good file, 1 is damaged, 2 is a folder and 5 does not
// exist. The good and the missing one come first because the log adds up and must still be empty
// after them.
TEST_F(PromoCacheFiles, IconFilesBecomeSpritesOrNothing) {
    DataFolder here(root, log);
    write("SelfCrossPromo_0.png", testing::testPng(64, 32));
    // The PNG signature with no chunks behind it, so the file starts like an image but cannot be
    // decoded.
    write("SelfCrossPromo_1.png", "\x89PNG\r\n\x1a\n damaged");
    // A folder under the icon's name exists but cannot be read as a file, so unlike a missing icon
    // it has to leave an error line.
    std::filesystem::create_directory(root / "SelfCrossPromo_2.png");

    auto sprite = SelfCrossPromoUtils::GetSprite(here, 0, PixelKeeping::UntilUploaded, log);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->width(), 64);
    EXPECT_EQ(sprite->height(), 32);
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->pixelsPerUnit, 40.0f);
    EXPECT_TRUE(sprite->texture->hasPixels());
    auto texture = SelfCrossPromoUtils::LoadPNG(SelfCrossPromoUtils::GetImagePath(here, 0), PixelKeeping::SizeOnly, log);
    ASSERT_TRUE(texture);
    EXPECT_NE(SelfCrossPromoUtils::SpriteFromTex2d(texture)->texture->id(), texture->id()) << "a fresh copy";
    EXPECT_TRUE(log.recent().empty());

    EXPECT_FALSE(SelfCrossPromoUtils::GetSprite(here, 5, PixelKeeping::SizeOnly, log)) << "no file";
    EXPECT_TRUE(log.recent().empty()) << "a missing file is no error of its own";
    EXPECT_FALSE(SelfCrossPromoUtils::GetSprite(here, 1, PixelKeeping::SizeOnly, log));
    EXPECT_FALSE(SelfCrossPromoUtils::GetSprite(here, 2, PixelKeeping::SizeOnly, log));
    ASSERT_EQ(log.recent().size(), 2u);
    // rfind with position 0 tests whether the line starts with this text. The reason that follows
    // is left open, and the line itself is printed on failure.
    EXPECT_EQ(log.recent()[0].text.rfind("SelfCrossPromo: icon SelfCrossPromo_1.png: ", 0), 0u) << log.recent()[0].text;
    EXPECT_EQ(log.recent()[1].text.rfind("SelfCrossPromo: icon SelfCrossPromo_2.png: ", 0), 0u) << log.recent()[1].text;
}

TEST(PromoIconAddress, RelativeAddressesReadAgainstTheDescriptors) {
    struct Case {
        const char* icon;
        const char* descriptor;
        const char* expected; // nullptr: refused
    };
    // A relative address replaces what follows the last slash of the descriptor's path, once query
    // and fragment are gone: ".../promo/apps.json?v=2#top" becomes ".../promo/" and then
    // ".../promo/icons/0.png". An address starting with a slash replaces the whole path. A
    // descriptor that came over the web may not name a file address, in either letter case, while
    // one read from a file may.
    const Case cases[] = {
        {"https://127.0.0.1:8443/i/0.png", "http://127.0.0.1:8080/promo/apps.json", "https://127.0.0.1:8443/i/0.png"},
        {"icons/0.png", "http://127.0.0.1:8080/promo/apps.json?v=2#top", "http://127.0.0.1:8080/promo/icons/0.png"},
        {"/icons/0.png", "http://127.0.0.1:8080/promo/apps.json", "http://127.0.0.1:8080/icons/0.png"},
        {"0.png", "http://127.0.0.1:8080", "http://127.0.0.1:8080/0.png"},
        {"icons/0.png", "file://promo/apps.json", "file://promo/icons/0.png"},
        {"icons/0.png", "file://apps.json", "file://icons/0.png"},
        {"icons/0.png", "file:///srv/promo/apps.json", "file:///srv/promo/icons/0.png"},
        {"/srv/0.png", "file://promo/apps.json", "file:///srv/0.png"},
        {"file:///etc/hostname", "file://promo/apps.json", "file:///etc/hostname"},
        {"file:///etc/hostname", "https://127.0.0.1:8443/apps.json", nullptr},
        {"FILE:///etc/hostname", "http://127.0.0.1/apps.json", nullptr},
        {"icons/0.png", "", nullptr},
        {"", "http://127.0.0.1/apps.json", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.icon) + " against " + c.descriptor);
        std::string why;
        auto got = Brenlow::iconAddress(c.icon, c.descriptor, &why);
        if (c.expected) {
            // Stops before *got is read from an empty result, and prints the reason that
            // iconAddress() gave.
            ASSERT_TRUE(got) << why;
            EXPECT_EQ(*got, c.expected);
        } else {
            EXPECT_FALSE(got);
            EXPECT_FALSE(why.empty());
        }
    }
}

// Letters, digits and the marks - . _ ~ pass unchanged; other bytes become a percent sign and two
// upper-case hex digits. A "&" in an id therefore becomes %26 and cannot start another query
// parameter. The work is done byte by byte: the two UTF-8 bytes of one accented letter give
// %C3%A9, and a newline keeps its leading zero as %0A.
TEST(PromoStoreLink, AnIdOnlyEverFillsTheIdOfTheLink) {
    EXPECT_EQ(Brenlow::percentEncoded("com.brenlow.harbor_drift-2~x"), "com.brenlow.harbor_drift-2~x");
    EXPECT_EQ(Brenlow::percentEncoded("a&b=c d/../e?#\n"), "a%26b%3Dc%20d%2F..%2Fe%3F%23%0A");
    EXPECT_EQ(Brenlow::percentEncoded("\xc3\xa9"), "%C3%A9");
}

} // namespace
} // namespace stuntline
