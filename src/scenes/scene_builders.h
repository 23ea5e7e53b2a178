#pragma once
// The scene builders: each makes the objects and components of one scene.

namespace stuntline {

class Scene;

// Objects that exist once per launch (the persistent hooks object) are made here.
void buildStartupScene(Scene& scene);
void buildHomeScene(Scene& scene);
void buildGameScene(Scene& scene);
// The ad test harness: "AdsTest" (main-menu and selection panels with their callers) and
// "GamePlay" (pause, game-over and success panels with theirs).
void buildAdsTestScene(Scene& scene);
void buildGamePlayTestScene(Scene& scene);

} // namespace stuntline
