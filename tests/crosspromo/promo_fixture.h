#pragma once
// What the promo tests stand on: a headless engine with real web requests (polled in its services
// phase), a data folder in a scratch folder, settings with the store link and the game's own id,
// and a link opener that keeps what it was asked to open. The web service outlives the engine,
// as in a launch, so routines let go of their requests first.
//
// Panels are built by small scene builders here: the promo window, the native-ad panel and the
// more-apps page with their widgets, and launch() opens a fresh scene with one of them. A new run
// of the app (the class-wide update flags back to false) is newRun().

#include "crosspromo/icon_address.h"
#include "crosspromo/item_loader.h"
#include "crosspromo/item_view.h"
#include "crosspromo/more_apps_handler.h"
#include "crosspromo/more_apps_scroll_controller.h"
#include "crosspromo/native_ads_handler.h"
#include "crosspromo/promo_cache_files.h"
#include "crosspromo/self_cross_promotion_handler.h"
#include "platform/config/open_link.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
#include "platform/image/image_decode_worker.h"
#include "platform/image/sprite.h"
#include "platform/image/texture.h"
#include "platform/log/log.h"
#include "platform/net/web_requests.h"
#include "platform/store/memory_store.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"
#include "support/step_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace stuntline::testing {

// The constructor writes this id and the prefix below into settings.json. The prefix ends in
// "id=", so an app id can follow it directly.
inline constexpr const char* kOwnId = "com.brenlow.stuntline";
inline constexpr const char* kPrefix = "https://127.0.0.1:8443/store/apps/details?id=";

// A new kind also needs a case in panelOf(), in panelName() and in each switch of the tests that
// take the kind as their parameter.
enum class PanelKind { Window, NativeAd, MoreApps };

// Returns a reference to a namespace-level constant, so the caller may keep it. The return after
// the switch is reached only by a value outside the enum.
inline const Brenlow::PromoPanel& panelOf(PanelKind kind) {
    switch (kind) {
    case PanelKind::Window: return Brenlow::kSelfCrossPromoPanel;
    case PanelKind::NativeAd: return Brenlow::kNativeAdsPanel;
    case PanelKind::MoreApps: return Brenlow::kMoreAppsPanel;
    }
    return Brenlow::kSelfCrossPromoPanel;
}

// GoogleTest puts this text into the test's name, so the results must differ from each other and
// hold no spaces or punctuation.
inline std::string panelName(const ::testing::TestParamInfo<PanelKind>& info) {
    switch (info.param) {
    case PanelKind::Window: return "PromoWindow";
    case PanelKind::NativeAd: return "NativeAd";
    case PanelKind::MoreApps: return "MoreApps";
    }
    return "Unknown";
}

// Reports success for each address, so the calling code carries on as if the link had opened.
// Addresses are kept in call order, with repeats.
class RecordingLinkOpener final : public LinkOpener {
public:
    bool open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

// The texts go into the JSON as they are: a quote or a backslash in one of them has to be escaped
// already.
struct PromoApp {
    std::string title;
    std::string iconUrl;
    std::string id;
};

// A descriptor text: {"Version": v, "AppsList-Android": [...]}, with the extra text `extra`
// inserted as further root members when given.
inline std::string descriptor(int version, const std::vector<PromoApp>& apps, const std::string& extra = "") {
    // The same arguments give the same bytes, so a test can compare a cached file with a second
    // call. An empty app list still writes the list key, with an empty array.
    std::string out = "{\n  \"Version\": " + std::to_string(version) + ",\n  \"AppsList-Android\": [";
    for (size_t i = 0; i < apps.size(); ++i) {
        out += (i ? ",\n" : "\n") + std::string("    {\"AppTitle\": \"") + apps[i].title + "\", \"IconUrl\": \"" +
               apps[i].iconUrl + "\", \"Id\": \"" + apps[i].id + "\"}";
    }
    // The comma before `extra` is added here, so `extra` must be complete members without a comma
    // at either end.
    out += "\n  ]" + (extra.empty() ? std::string() : ",\n  " + extra) + "\n}\n";
    return out;
}

class PromoTest : public ::testing::Test {
protected:
    PromoTest() {
        log.keepRecent(true);
        std::string pattern = (std::filesystem::temp_directory_path() / "stuntline-promo-XXXXXX").string();
        if (::mkdtemp(pattern.data())) scratch = pattern;
        std::filesystem::create_directories(scratch / "data");
        files = std::make_unique<DataFolder>(scratch / "data", log);
        useWeb({});
        writeSettings(R"({"links": {"appDetailsPrefix": ")" + std::string(kPrefix) + R"(", "appId": ")" + kOwnId + R"("}})");
        engine.provide<DataFolder>(files.get());
        engine.provide<LinkOpener>(&links);
        engine.provide<ImageDecodeWorker>(&decoder);
        newRun();
    }
    ~PromoTest() override {
        engine.removeService(*web);
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    // Before the first launch only: the web service with these limits.
    void useWeb(WebRequestLimits limits) {
        // The old service has to leave the engine before make_unique below destroys it, or the
        // engine would keep a pointer to a dead object.
        if (web) engine.removeService(*web);
        // Overwrites whatever the caller set, so the file base is this test's own scratch folder.
        limits.fileBase = scratch;
        web = std::make_unique<WebRequests>(limits);
        engine.addService(*web);
        engine.provide<WebRequests>(web.get());
    }
    void writeSettings(const std::string& json) {
        writeFile(scratch / "settings.json", json);
        // The member is assigned in place, so the address the engine received earlier still points
        // at the current settings.
        settings = Settings::load(scratch / "settings.json", log);
        engine.provide<Settings>(&settings);
    }
    // The flags are static and outlive scene, engine and fixture. Without this call in the
    // constructor, a check made by one test would stop the check in the next one of the same
    // process.
    static void newRun() {
        Brenlow::SelfCrossPromo::SelfCrossPromotionHandler::_updatesChecked = false;
        Brenlow::SelfCrossPromo::NativeAdsHandler::_updatesChecked = false;
        Brenlow::MoreAppsPage::MoreAppsHandler::_updatesChecked = false;
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    static std::optional<std::string> readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Empties the data folder (a write of the scene before may still be on its way: it is let go).
    void freshDataFolder() {
        engine.scenes().add("empty" + std::to_string(scenesAdded_), [](Scene&) {});
        engine.scenes().open(scenesAdded_++);
        engine.step();
        std::error_code ec;
        std::filesystem::remove_all(scratch / "data", ec);
        std::filesystem::create_directories(scratch / "data");
    }
    std::filesystem::path dataPath(const std::string& name) const { return scratch / "data" / name; }
    std::optional<std::string> cached(const Brenlow::PromoPanel& panel) const {
        return readFile(dataPath(std::string(panel.settingsFile)));
    }
    std::optional<std::string> icon(const Brenlow::PromoPanel& panel, int i) const {
        return readFile(dataPath(Brenlow::iconFileName(panel, i)));
    }
    void putCache(const Brenlow::PromoPanel& panel, const std::string& text) const {
        writeFile(dataPath(std::string(panel.settingsFile)), text);
    }
    // An icon as a launch before left it: with the record of the app it was fetched for, or
    // (`forApp` absent) as launches before icon records left it.
    void putIcon(const Brenlow::PromoPanel& panel, int i, const std::string& bytes,
                 const std::optional<PromoApp>& forApp = std::nullopt, const std::string& descriptorUrl = "") const {
        writeFile(dataPath(Brenlow::iconFileName(panel, i)), bytes);
        if (forApp)
            writeFile(dataPath(Brenlow::iconRecordName(panel, i)),
                      Brenlow::iconRecord(forApp->id, Brenlow::iconAddress(forApp->iconUrl, descriptorUrl).value_or("")));
    }

    // The panels, as small as a case needs.
    struct Window {
        // Plain pointers into the scene that was just built; they are of use only until another
        // scene replaces it, so each launch needs a new set.
        Brenlow::SelfCrossPromo::SelfCrossPromotionHandler* handler = nullptr;
        Image* image = nullptr;
        Button* play = nullptr;
        Button* ok = nullptr;
        SceneObject* window = nullptr;
    };
    struct NativeAd {
        Brenlow::SelfCrossPromo::NativeAdsHandler* handler = nullptr;
        Image* image = nullptr;
        Button* play = nullptr;
    };
    struct MoreApps {
        Brenlow::MoreAppsPage::MoreAppsHandler* handler = nullptr;
        Brenlow::MoreAppsPage::MoreAppsScrollController* list = nullptr;
        Button* moreAppsBtn = nullptr;
        SceneObject* content = nullptr;
    };

    // A null parent places the button at the top of the scene, which buildMoreApps() uses for the
    // one button outside its holder.
    static Button& button(Scene& scene, SceneObject* parent, const std::string& name) {
        SceneObject& o = scene.createObject(name, parent);
        return o.addComponent<Button>();
    }

    Window buildWindow(Scene& scene, const std::string& url, bool logOn = true) {
        Window w;
        SceneObject& holder = scene.createObject("SelfCrossPromo");
        w.handler = &holder.addComponent<Brenlow::SelfCrossPromo::SelfCrossPromotionHandler>();
        w.handler->configFileUrl = url;
        w.handler->logOn = logOn;
        // A fixed seed makes the randomly picked app the same in each run. Change `seed` before
        // launching to get another pick.
        w.handler->seedRandom(seed);
        w.window = &scene.createObject("PromoWindow", &holder);
        w.image = &scene.createObject("PromoImage", w.window).addComponent<Image>("panel");
        w.play = &button(scene, w.window, "PlayBtn");
        w.ok = &button(scene, w.window, "OkBtn");
        Button& close = button(scene, w.window, "closeBtn");
        SceneObject* win = w.window;
        // Captures the object pointer and not `w`, which is a local that ends when the builder
        // returns.
        close.bind("PromoWindow.Close", [win] { win->setActive(false); });
        w.handler->PromoImage = *w.image;
        w.handler->PlayBtn = *w.play;
        w.handler->OkBtn = *w.ok;
        w.handler->closeBtn = close;
        w.handler->PromoWindow = *w.window;
        // Hidden at the end of the wiring, so a window found active later was opened by its
        // handler.
        w.window->setActive(false);
        return w;
    }
    // This panel has no window object to open: image and button sit directly under the holder, so
    // whether it shows has to be read from the image and from the button's binding.
    NativeAd buildNativeAd(Scene& scene, const std::string& url, bool logOn = true) {
        NativeAd n;
        SceneObject& holder = scene.createObject("NativeAds");
        n.handler = &holder.addComponent<Brenlow::SelfCrossPromo::NativeAdsHandler>();
        n.handler->configFileUrl = url;
        n.handler->logOn = logOn;
        n.handler->seedRandom(seed);
        n.image = &scene.createObject("PromoImage", &holder).addComponent<Image>("panel");
        n.play = &button(scene, &holder, "PlayBtn");
        n.handler->PromoImage = *n.image;
        n.handler->PlayBtn = *n.play;
        return n;
    }
    // `builtIn`: the ItemLoader's apps (none: no ItemLoader).
    MoreApps buildMoreApps(Scene& scene, const std::string& url, const std::vector<PromoApp>& builtIn = {},
                           bool logOn = true) {
        MoreApps m;
        SceneObject& holder = scene.createObject("MoreAppsPage");
        m.handler = &holder.addComponent<Brenlow::MoreAppsPage::MoreAppsHandler>();
        m.handler->configFileUrl = url;
        m.handler->logOn = logOn;
        m.list = &holder.addComponent<Brenlow::MoreAppsPage::MoreAppsScrollController>();
        // Each built-in app gets its own blank 8 by 8 sprite, so a tile made from it has an icon
        // without a file or a download.
        if (!builtIn.empty()) {
            auto& loader = holder.addComponent<Brenlow::MoreAppsPage::ItemLoader>();
            for (const PromoApp& app : builtIn)
                loader.AndroidApps.push_back({makeSprite(std::make_shared<Texture>(8, 8)), app.title, app.id});
        }
        SceneObject& viewport = scene.createObject("list", &holder);
        // The view is 400 high and a tile 110, so four tiles (440) are already more than fit.
        viewport.addComponent<Widget>().rect.size = {800, 400};
        auto& scroll = viewport.addComponent<ScrollList>();
        m.content = &scene.createObject("Content", &viewport);
        m.content->addComponent<Widget>();
        scroll.content = *m.content;
        m.list->_fitter = scroll;
        // The function is kept and run for each tile, long after this builder has returned. It
        // captures nothing and reaches the scene through the root it is given.
        m.list->_itemTemplate = Prefab{"tile", [](SceneObject& root) {
                                           Scene& s = root.scene();
                                           root.addComponent<Image>("panel").rect.size = {760, 110};
                                           auto& view = root.addComponent<Brenlow::MoreAppsPage::ItemView>();
                                           view.icon = s.createObject("icon", &root).addComponent<Image>("panel");
                                           view.appName = s.createObject("appName", &root).addComponent<Text>();
                                           view.btn = s.createObject("btn", &root).addComponent<Button>();
                                       }};
        m.moreAppsBtn = &button(scene, nullptr, "moreAppsButton");
        m.handler->_moreAppsBtn = *m.moreAppsBtn;
        return m;
    }

    // Opens a fresh scene made by `builder` and runs its first frame.
    void launch(std::function<void(Scene&)> builder) {
        // The index is taken and the counter advanced before the scene is added, so names stay
        // unique and the scene opened is the one just added.
        const int index = scenesAdded_++;
        engine.scenes().add("promo" + std::to_string(index), std::move(builder));
        engine.scenes().open(index);
        engine.step();
    }
    // Frames until `done` holds, within 20 s of real time (support/step_until.h).
    bool stepUntil(const std::function<bool()>& done) { return testing::stepUntil(engine, done); }
    // Steps until the log has a line containing `part` (at any level).
    bool stepUntilLogged(const std::string& part) {
        // Looks at the lines kept so far, so one left from an earlier step satisfies it at once.
        // Empty the log first when a new line is meant.
        return stepUntil([&] { return count(part) > 0; });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.step();
    }

    // Counts lines and not occurrences: a line holding `part` twice counts once.
    int count(const std::string& part) const {
        return int(std::count_if(log.recent().begin(), log.recent().end(),
                                 [&](const LogLine& l) { return l.text.find(part) != std::string::npos; }));
    }
    // Compares the whole text and the level, so a longer line or the same text at another level
    // does not count.
    int countExact(LogLevel level, const std::string& text) const {
        return int(std::count_if(log.recent().begin(), log.recent().end(),
                                 [&](const LogLine& l) { return l.level == level && l.text == text; }));
    }
    // Returns copies, so positions found in the result stay valid while the log goes on growing.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const LogLine& l : log.recent()) out.push_back(l.text);
        return out;
    }
    // Meant for failure messages: one indented line per entry, with its level.
    std::string joinedLog() const {
        std::string out;
        for (const LogLine& l : log.recent()) out += "  [" + std::string(logLevelName(l.level)) + "] " + l.text + "\n";
        return out;
    }

    // The tiles of a more-apps page in list order (destroyed ones left out): name and label.
    static std::vector<std::string> tileNames(const MoreApps& m) {
        std::vector<std::string> out;
        for (SceneObject* tile : m.content->children()) {
            // A tile marked for destruction can still be among the children, and counting it would
            // mix the old list with the new one.
            if (tile->destroyRequested()) continue;
            auto* view = tile->getComponent<Brenlow::MoreAppsPage::ItemView>();
            // A tile without a view or a name gives "?", so the size of the result still equals
            // the number of live tiles.
            out.push_back(view && view->appName ? view->appName->text : "?");
        }
        return out;
    }
    // Gives one entry per bound action, so a tile with an unbound button adds none, and the size
    // can differ from that of tileNames().
    static std::vector<std::string> tileLabels(const MoreApps& m) {
        std::vector<std::string> out;
        for (SceneObject* tile : m.content->children()) {
            if (tile->destroyRequested()) continue;
            auto* view = tile->getComponent<Brenlow::MoreAppsPage::ItemView>();
            if (view && view->btn)
                for (const Button::Action& a : view->btn->actions()) out.push_back(a.label);
        }
        return out;
    }

    Log log;
    MemoryStore store;
    std::filesystem::path scratch;
    std::unique_ptr<WebRequests> web;
    Settings settings;
    std::unique_ptr<DataFolder> files;
    RecordingLinkOpener links;
    uint32_t seed = 7;
    Engine engine{log, store};
    // As in a headless launch; after the engine, so it stops before the engine's queue goes.
    ImageDecodeWorker decoder{engine.mainThreadQueue()};

private:
    int scenesAdded_ = 0;
};

} // namespace stuntline::testing
