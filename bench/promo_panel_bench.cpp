// What the promo panels cost a headless frame: the more-apps page built from a full cache of 20
// icons of 256 x 256 pixels, the same page while its 20 icons arrive from a loopback HTTP server,
// and the promo window while they arrive. Each run times every frame from the scene's start until
// the panel is complete, then 60 idle frames of the same scene; the counters give the idle median,
// the slowest frame of the build and how far that frame is above the median (the budget is 2 ms),
// by the wall clock and by the main thread's CPU time.

#include "crosspromo/more_apps_handler.h"
#include "crosspromo/more_apps_scroll_controller.h"
#include "crosspromo/item_view.h"
#include "crosspromo/promo_cache_files.h"
#include "crosspromo/promo_server.h"
#include "crosspromo/self_cross_promotion_handler.h"
#include "crosspromo/test_png.h"
#include "platform/config/open_link.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/files/data_folder.h"
#include "platform/core/main_thread_queue.h"
#include "platform/image/image_decode_worker.h"
#include "platform/log/log.h"
#include "platform/net/web_requests.h"
#include "platform/store/memory_store.h"
#include "platform/ui/scroll_list.h"
#include "platform/ui/widgets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace stuntline {
namespace {

using Clock = std::chrono::steady_clock;

// The main thread's CPU time in microseconds: what a frame costs without the time the system
// gave other processes (a loaded machine preempts the wall clock, not this).
double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}
using Brenlow::MoreAppsPage::MoreAppsHandler;
using Brenlow::MoreAppsPage::MoreAppsScrollController;
using Brenlow::SelfCrossPromo::SelfCrossPromotionHandler;

constexpr int kIcons = 20;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string descriptorText(const std::function<std::string(int)>& iconUrl) {
    std::string list;
    for (int i = 0; i < kIcons; ++i)
        list += std::string(i ? "," : "") + R"({"AppTitle": "App )" + std::to_string(i) + R"(", "IconUrl": ")" +
                iconUrl(i) + R"(", "Id": "com.bench.app)" + std::to_string(i) + "\"}";
    return R"({"Version": 1, "AppsList-Android": [)" + list + "]}";
}

// Arg 0: more-apps page from a full cache; 1: more-apps page while its icons arrive; 2: the
// promo window while its icons arrive; 3: as 1 with the cache written on the frame's own thread
// (headless runs).
void BM_PromoPanelFrames(benchmark::State& state) {
    const int mode = int(state.range(0));
    std::string pattern = (std::filesystem::temp_directory_path() / "stuntline-promo-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::filesystem::path root = pattern;
    testing::PromoServer server;
    std::vector<std::string> icons;
    for (int i = 0; i < kIcons; ++i) icons.push_back(testing::testPng(256, 256, uint8_t(i * 12)));
    for (int i = 0; i < kIcons; ++i) server.put("/icon/" + std::to_string(i) + ".png", icons[size_t(i)]);
    const std::string text = descriptorText([&](int i) { return server.url("/icon/" + std::to_string(i) + ".png"); });
    server.put("/apps.json", text);
    writeFile(root / "settings.json", R"({"links": {"appDetailsPrefix": "https://127.0.0.1:8443/store/details?id=", "appId": "x"}})");

    Log log;
    MemoryStore store;
    WebRequests web;
    Settings settings = Settings::load(root / "settings.json", log);
    std::filesystem::create_directories(root / "data");
    DataFolder files(root / "data", log);
    files.setBackgroundWrites(mode != 3);
    LoggingLinkOpener links(log);
    Engine engine(log, store);
    engine.addService(web);
    engine.provide<WebRequests>(&web);
    engine.provide<Settings>(&settings);
    engine.provide<DataFolder>(&files);
    engine.provide<LinkOpener>(&links);
    // Decodes arrive as in a window, or at the next frame as in a headless run (mode 3).
    engine.mainThreadQueue().setArrival(mode == 3 ? MainThreadQueue::Arrival::Waited : MainThreadQueue::Arrival::WhenReady);
    ImageDecodeWorker decoder(engine.mainThreadQueue());
    engine.provide<ImageDecodeWorker>(&decoder);

    const Brenlow::PromoPanel& panel = mode == 2 ? Brenlow::kSelfCrossPromoPanel : Brenlow::kMoreAppsPanel;
    MoreAppsScrollController* list = nullptr;
    SceneObject* window = nullptr;
    engine.scenes().add("promo", [&](Scene& scene) {
        SceneObject& holder = scene.createObject("panel");
        if (mode == 2) {
            auto& h = holder.addComponent<SelfCrossPromotionHandler>();
            h.configFileUrl = server.url("/apps.json");
            window = &scene.createObject("PromoWindow", &holder);
            h.PromoImage = scene.createObject("PromoImage", window).addComponent<Image>("panel");
            h.PlayBtn = scene.createObject("PlayBtn", window).addComponent<Button>();
            h.OkBtn = scene.createObject("OkBtn", window).addComponent<Button>();
            h.PromoWindow = *window;
            window->setActive(false);
            return;
        }
        auto& h = holder.addComponent<MoreAppsHandler>();
        h.configFileUrl = server.url("/apps.json");
        list = &holder.addComponent<MoreAppsScrollController>();
        SceneObject& viewport = scene.createObject("list", &holder);
        viewport.addComponent<Widget>().rect.size = {800, 400};
        auto& scroll = viewport.addComponent<ScrollList>();
        SceneObject& content = scene.createObject("Content", &viewport);
        content.addComponent<Widget>();
        scroll.content = content;
        list->_fitter = scroll;
        list->_itemTemplate = Prefab{"tile", [](SceneObject& tile) {
                                         Scene& s = tile.scene();
                                         tile.addComponent<Image>("panel").rect.size = {760, 110};
                                         auto& view = tile.addComponent<Brenlow::MoreAppsPage::ItemView>();
                                         view.icon = s.createObject("icon", &tile).addComponent<Image>("panel");
                                         view.appName = s.createObject("appName", &tile).addComponent<Text>();
                                         view.btn = s.createObject("btn", &tile).addComponent<Button>();
                                     }};
        h._moreAppsBtn = scene.createObject("moreAppsButton").addComponent<Button>();
    });

    std::vector<double> idle, build, buildCpu;
    double frames = 0;
    int runs = 0;
    for (auto _ : state) {
        SelfCrossPromotionHandler::_updatesChecked = false;
        MoreAppsHandler::_updatesChecked = false;
        std::filesystem::remove_all(root / "data");
        std::filesystem::create_directories(root / "data");
        if (mode == 0) {
            writeFile(root / "data" / std::string(panel.settingsFile), text);
            for (int i = 0; i < kIcons; ++i) writeFile(root / "data" / Brenlow::iconFileName(panel, i), icons[size_t(i)]);
        }
        auto complete = [&] { return mode == 2 ? window->activeSelf() : list && list->ItemCount() == kIcons; };
        engine.scenes().open(0);
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        bool first = true;
        while ((first || !complete()) && Clock::now() < deadline) {
            auto t0 = Clock::now();
            const double c0 = threadMicros();
            engine.step();
            buildCpu.push_back(threadMicros() - c0);
            build.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            frames += 1;
            first = false;
        }
        if (!complete()) state.SkipWithError("the panel did not fill");
        // Let the closing check finish, then time the same scene idle.
        for (int i = 0; i < 20; ++i) engine.step();
        for (int i = 0; i < 60; ++i) {
            auto t0 = Clock::now();
            engine.step();
            idle.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        ++runs;
    }
    engine.removeService(web);
    std::sort(idle.begin(), idle.end());
    std::sort(build.begin(), build.end());
    std::sort(buildCpu.begin(), buildCpu.end());
    if (!idle.empty() && !build.empty()) {
        const double median = idle[idle.size() / 2];
        state.counters["idle_median_us"] = median;
        state.counters["build_max_us"] = build.back();
        state.counters["build_p99_us"] = build[std::min(build.size() - 1, size_t(0.99 * double(build.size())))];
        state.counters["max_over_median_us"] = build.back() - median;
        state.counters["build_max_cpu_us"] = buildCpu.back();
        state.counters["frames_to_fill"] = frames / double(std::max(1, runs));
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_PromoPanelFrames)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
} // namespace stuntline
