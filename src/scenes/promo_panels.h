#pragma once
// The menu scene's three promo panels: the promo window over the main menu, the native-ad panel
// inside the mode panel and the more-apps page with its button on the main panel. Their
// addresses and log switches come from the settings' "promo" members.

namespace stuntline {

class Scene;
class SceneObject;

// Adds the panels under `canvas` (last, so the window draws over the menu's panels).
void buildPromoPanels(Scene& scene, SceneObject& canvas, SceneObject& mainPanel, SceneObject& modePanel);

} // namespace stuntline
