/*
 * Builds three promotional pieces of the menu: a pop-up for another game, a small advertisement in
 * the mode panel and a page listing more apps. Each builder puts a handler on a holder object
 * under the canvas, configures it from the settings, creates the widgets and then hands the
 * handler references to those it needs. The pop-up and the page start hidden, and hiding them
 * leaves their holders active. The settings may be absent, in which case the panels are still
 * built, with seed 1 and no shipped icons.
 */
#include "scenes/promo_panels.h"

#include "crosspromo/item_loader.h"
#include "crosspromo/item_view.h"
#include "crosspromo/more_apps_handler.h"
#include "crosspromo/more_apps_scroll_controller.h"
#include "crosspromo/native_ads_handler.h"
#include "crosspromo/self_cross_promotion_handler.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/image/sprite_loader.h"
#include "platform/log/log.h"
#include "platform/render/renderer.h"
#include "platform/ui/scroll_list.h"
#include "scenes/ui_builders.h"

#include <string>

namespace stuntline {

namespace {

using Brenlow::PromoHandler;
using Brenlow::MoreAppsPage::ItemElement;
using Brenlow::MoreAppsPage::ItemLoader;
using Brenlow::MoreAppsPage::ItemView;
using Brenlow::MoreAppsPage::MoreAppsHandler;
using Brenlow::MoreAppsPage::MoreAppsScrollController;
using Brenlow::SelfCrossPromo::NativeAdsHandler;
using Brenlow::SelfCrossPromo::SelfCrossPromotionHandler;

// The 90-high icon leaves 10 above and below in a tile, and the width fits inside the 800-wide
// list.
constexpr glm::vec2 kTileSize{760.0f, 110.0f};

// "promo.<panel>.configFileUrl", "promo.<panel>.logOn", and "promo.seed" for the window's pick
// (a whole number from 0 to 4294967295, default 1), so a run repeats.
void configure(PromoHandler& handler, const Settings* settings, const std::string& panel) {
    // Seeding comes first so that each early return below, and a rejected seed, leaves the handler
    // on the default of 1.
    handler.seedRandom(1);
    if (!settings) return;
    handler.configFileUrl = settings->text("promo." + panel + ".configFileUrl");
    handler.logOn = settings->flag("promo." + panel + ".logOn", false);
    const Json& doc = settings->document();
    auto promo = doc.find("promo");
    // A settings file with no promo section or no seed is a normal case and passes without a log
    // entry.
    if (promo == doc.end() || !promo->is_object()) return;
    auto seed = promo->find("seed");
    if (seed == promo->end()) return;
    // A seed of the wrong type, such as a string, becomes -1 and so fails the range test below
    // instead of throwing in get.
    const double value = seed->is_number() ? seed->get<double>() : -1.0;
    // The range is tested before the cast because converting an out-of-range double to uint32_t is
    // undefined. The round trip then rejects fractions: 2.5 casts to 2, which differs from 2.5,
    // while 7.0 passes as 7.
    if (value >= 0.0 && value <= 4294967295.0 && value == double(uint32_t(value))) {
        handler.seedRandom(uint32_t(value));
        return;
    }
    // This runs once for each panel configured, so one bad seed is reported separately under each
    // panel's name.
    handler.engine().log().error("promo.seed is not a whole number from 0 to 4294967295; the " + panel +
                                 " panel's pick is seeded with 1");
}

// The built-in app list's icons are shipped beside the settings file.
std::shared_ptr<const Sprite> shippedIcon(Engine& engine, const Settings* settings, const std::string& file) {
    // Without settings there is no folder to resolve the file against, so the entry gets a null
    // icon.
    if (!settings) return nullptr;
    const Renderer* renderer = engine.service<Renderer>();
    // With no renderer service, as in a run that draws nothing, only the sprite's size is asked
    // for.
    return spriteFromFile(settings->resolvePath("promo/icons/" + file),
                          renderer ? renderer->pixelKeeping() : PixelKeeping::SizeOnly, engine.log());
}

void buildPromoWindow(Scene& scene, SceneObject& canvas, const Settings* settings) {
    SceneObject& holder = makePanel(scene, &canvas, "SelfCrossPromo", {0, 0}, {1280, 720});
    auto& handler = holder.addComponent<SelfCrossPromotionHandler>();
    configure(handler, settings, "selfCrossPromo");

    SceneObject& window = makePopup(scene, &holder, "PromoWindow", {0, 0}, {620, 520}, palette::Panel);
    makeText(scene, &window, "title", "Try our other game", {-24.0f, 210.0f}, 40.0f, palette::Accent); // clear of the X
    Image& image = makeImage(scene, &window, "PromoImage", "panel", {0.0f, 30.0f}, {256, 256});
    // The callback runs after this function has returned, so it captures a copy of the pointer.
    // The button is a child of the window, which ties their lifetimes together.
    SceneObject* w = &window;
    Button& play = makeButton(scene, &window, "PlayBtn", "Play", {-130.0f, -190.0f}, {220, 80}, "", nullptr,
                              palette::Go);
    Button& ok = makeButton(scene, &window, "OkBtn", "OK", {130.0f, -190.0f}, {220, 80}, "", nullptr);
    Button& close = makeButton(scene, &window, "closeBtn", "X", {270.0f, 220.0f}, {64, 64}, "PromoWindow.Close",
                               [w] { w->setActive(false); }, palette::Danger);
    close.backKey = true; // Escape or Back closes the window
    // Play and OK were made without callbacks of their own; the handler gets them here, along with
    // the window and its close button.
    handler.PromoImage = image;
    handler.PlayBtn = play;
    handler.OkBtn = ok;
    handler.closeBtn = close;
    handler.PromoWindow = window;
    // Only the window is hidden. The handler sits on the holder above it, which stays active.
    window.setActive(false);
}

void buildNativeAdPanel(Scene& scene, SceneObject& canvas, SceneObject& modePanel, const Settings* settings) {
    // The handler lives outside the mode panel so that it starts with the scene and its downloads
    // go on while the panel is closed; its widgets are the mode panel's.
    SceneObject& holder = scene.createObject("NativeAds", &canvas);
    auto& handler = holder.addComponent<NativeAdsHandler>();
    configure(handler, settings, "nativeAds");

    // The advertisement is a child of the mode panel and is not hidden here, so it shows and hides
    // with that panel.
    SceneObject& ad = makePanel(scene, &modePanel, "nativeAdPanel", {370.0f, -160.0f}, {150, 190});
    // Stores require an advertisement to say so: without the mark its Play button reads as the
    // mode panel's own.
    SceneObject& mark = makePanel(scene, &ad, "adMark", {-52.0f, 82.0f}, {42, 24}, palette::Accent);
    makeText(scene, &mark, "caption", "Ad", {0.0f, 0.0f}, 20.0f, palette::Panel);
    Image& image = makeImage(scene, &ad, "PromoImage", "panel", {0.0f, 18.0f}, {100, 100});
    Button& play = makeButton(scene, &ad, "PlayBtn", "Play", {0.0f, -65.0f}, {140, 50}, "", nullptr, palette::Go);
    // These references cross between two branches of the canvas: the handler is under its own
    // holder, the widgets under the mode panel.
    handler.PromoImage = image;
    handler.PlayBtn = play;
}

// The lambda captures nothing and takes the scene from the root it is given, so each copy builds
// its own children and its view refers only to those. The name starts empty and the button has no
// callback until a tile is filled in.
Prefab tileTemplate() {
    return Prefab{"moreAppsTile", [](SceneObject& root) {
                      Scene& scene = root.scene();
                      Image& face = root.addComponent<Image>("panel");
                      face.rect.size = kTileSize;
                      face.color = {0.12f, 0.16f, 0.26f, 1.0f};
                      auto& view = root.addComponent<ItemView>();
                      view.icon = makeImage(scene, &root, "icon", "panel", {-310.0f, 0.0f}, {90, 90});
                      view.appName = makeText(scene, &root, "appName", "", {-40.0f, 0.0f}, 36.0f);
                      view.btn = makeButton(scene, &root, "btn", "Get", {290.0f, 0.0f}, {150, 70}, "", nullptr,
                                            palette::Go);
                  }};
}

void buildMoreAppsPage(Scene& scene, SceneObject& canvas, SceneObject& mainPanel, const Settings* settings) {
    Engine& engine = scene.engine();
    // The handler's object stays active; the page under it is what opens and closes.
    SceneObject& holder = scene.createObject("MoreAppsPage", &canvas);
    auto& handler = holder.addComponent<MoreAppsHandler>();
    configure(handler, settings, "moreApps");
    // Handler, controller and loader share one object. This function sets no reference between
    // them, so splitting them up would remove the only link it gives them.
    auto& controller = holder.addComponent<MoreAppsScrollController>();
    auto& loader = holder.addComponent<ItemLoader>();
    // The list has three entries even without settings; only their icons are then null.
    loader.AndroidApps = {
        {shippedIcon(engine, settings, "stuntline.png"), "Stuntline", "com.brenlow.stuntline"},
        {shippedIcon(engine, settings, "harbor_drift.png"), "Harbor Drift", "com.brenlow.harbordrift"},
        {shippedIcon(engine, settings, "sky_courier.png"), "Sky Courier", "com.brenlow.skycourier"},
    };

    SceneObject& page = makePopup(scene, &holder, "page", {0, 0}, {900, 600}, palette::Panel);
    makeText(scene, &page, "title", "More apps", {0.0f, 250.0f}, 56.0f, palette::Accent);
    SceneObject& viewport = makePanel(scene, &page, "list", {0.0f, 0.0f}, {800, 400});
    auto& scroll = viewport.addComponent<ScrollList>();
    // Made here, not when the list wakes: tiles arrive while the page is still closed.
    SceneObject& content = scene.createObject("Content", &viewport);
    content.addComponent<Widget>();
    scroll.content = content;
    // Three 110-high tiles with two gaps of 12 take 354, which is less than the viewport's height
    // of 400.
    scroll.spacing = 12.0f;
    scroll.padding = 10.0f;
    SceneObject* p = &page;
    makeButton(scene, &page, "closeButton", "Close", {0.0f, -250.0f}, {240, 70}, "MoreAppsPage.Close",
               [p] { p->setActive(false); })
        .backKey = true; // Escape or Back closes the page
    // The controller gets the tile template and the list, whose content object has already been
    // set above.
    controller._itemTemplate = tileTemplate();
    controller._fitter = scroll;

    // The button's own callback opens the page, so opening does not depend on the handler, which
    // also receives the button below.
    Button& open = makeButton(scene, &mainPanel, "moreAppsButton", "More apps", {525.0f, -265.0f}, {196, 66},
                              "MoreAppsPage.Open", [p] { p->setActive(true); });
    handler._moreAppsBtn = open;
    page.setActive(false);
}

} // namespace

void buildPromoPanels(Scene& scene, SceneObject& canvas, SceneObject& mainPanel, SceneObject& modePanel) {
    // Looked up once and possibly null. The builders use the pointer only while they run, and none
    // of the callbacks made here keeps it.
    const Settings* settings = scene.engine().service<Settings>();
    buildNativeAdPanel(scene, canvas, modePanel, settings);
    buildMoreAppsPage(scene, canvas, mainPanel, settings);
    buildPromoWindow(scene, canvas, settings);
}

} // namespace stuntline
