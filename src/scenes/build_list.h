#pragma once
// The app's build list: 0 the start-up scene, 1 "home", 2 "game".

namespace stuntline {

class SceneFlow;

namespace scene_names {
inline constexpr const char* Startup = "startup";
inline constexpr const char* Home = "home";
inline constexpr const char* Game = "game";
// Test scenes for trying the placements by hand; only --scene opens them.
inline constexpr const char* AdsTest = "AdsTest";
inline constexpr const char* GamePlay = "GamePlay";
} // namespace scene_names

void addBuildList(SceneFlow& flow);

} // namespace stuntline
