#include "menus/stored_quality.h"
#include "platform/app/launch_options.h"
#include "platform/config/settings.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/widgets.h"
#include "scenes/ads_scene_objects.h"
#include "scenes/scene_builders.h"
#include "scenes/ui_builders.h"
#include "platform/ui/canvas_layout.h"
#include "shell/app_controller_vosk.h"
#include "shell/data_vosk.h"
#include "shell/scene_switch_vosk.h"
#include "shell/sound_setup.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace stuntline {

namespace {
constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.06f, 1.0f};
constexpr glm::vec4 kTagline{0.75f, 0.8f, 0.9f, 1.0f};

struct StraightToGame : Component {
    void onStart() override { engine().scenes().load("game"); }
};
// A development launch of a named scene (--scene), such as the ad test scenes.
struct StraightToScene : Component {
    std::string scene;
    void onStart() override { engine().scenes().load(scene); }
};
} // namespace

void buildStartupScene(Scene& scene) {
    // The player's render quality holds from the first frame, not from the settings panel's start.
    menus::applyStoredQuality(scene.engine());
    auto& canvas = scene.createObject("Canvas");
    // The menu's own title on the menus' night blue, so the splash hands over to the menu without
    // a change of style.
    SceneObject& backdrop = makePanel(scene, &canvas, "splashBackdrop", {0, 0}, kReferenceCanvas, kBackdrop);
    makeGameTitle(scene, &backdrop, "splashTitle", {0.0f, 40.0f});
    makeText(scene, &backdrop, "splashTagline", "Arcade stunt driving", {0.0f, -60.0f}, 36.0f, kTagline);

    auto& switcher = scene.createObject("SceneSwitch").addComponent<SceneSwitch_Vosk>();
    switcher.time = 2;
    // The settings may shorten the splash (benchmarks and tests set it to 0).
    if (const Settings* settings = scene.engine().service<Settings>()) {
        double delay = settings->number("startupDelaySeconds", switcher.time);
        if (std::isfinite(delay)) switcher.time = int(std::clamp(delay, 0.0, 60.0));
    }

    scene.createObject("AppController").addComponent<AppController_Vosk>();
    SceneObject& data = scene.createObject("Data");
    data.addComponent<Data_Vosk>();
    buildSoundManager(scene);
    buildAdsLaunchObjects(scene, data);

    // Development launches (--level, --vehicle) skip the menus once the launch objects exist.
    const LaunchOptions* launch = scene.engine().service<LaunchOptions>();
    if (launch && launch->scene)
        scene.createObject("StraightToScene").addComponent<StraightToScene>().scene = *launch->scene;
    else if (launch && launch->straightToGame)
        scene.createObject("StraightToGame").addComponent<StraightToGame>();
}

} // namespace stuntline
