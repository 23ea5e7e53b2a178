/*
 * Registers the scene builders by name; the build numbers follow the order of these calls, so
 * moving one renumbers the scenes after it.
 */
#include "scenes/build_list.h"

#include "platform/core/scene_flow.h"
#include "scenes/scene_builders.h"

namespace stuntline {

void addBuildList(SceneFlow& flow) {
    flow.add(scene_names::Startup, buildStartupScene);
    flow.add(scene_names::Home, buildHomeScene);
    flow.add(scene_names::Game, buildGameScene);
    flow.add(scene_names::AdsTest, buildAdsTestScene);
    flow.add(scene_names::GamePlay, buildGamePlayTestScene);
}

} // namespace stuntline
