#pragma once
// The menus' showroom: a wide floor, the low round podium the car stands on, and a display model
// that stands on a surface with its soft contact shadow (a darkening baked into a thin disc, so it
// shows at every quality, shadow maps or none).

#include <glm/vec3.hpp>

namespace stuntline {

class SceneObject;
struct VehicleEntry;

inline constexpr float kPodiumHeight = 0.3f; // the stage's top above its root
// The podium's top, where a car's contact shadow has to blend in.
inline constexpr glm::vec3 kPodiumTopColour{0.2f, 0.23f, 0.3f};

// The floor around the podium, a disc whose top lies at the root's y = 0.
void buildShowroomFloor(SceneObject& root);
// The stage with lamps around its rim, standing on the root's y = 0; its top at kPodiumHeight.
void buildPodium(SceneObject& root);
// A display model of `entry` whose tyres touch a surface `surfaceBelow` metres under the root,
// with its contact shadow on that surface fading out to `surfaceColour`.
void buildStandingVehicle(SceneObject& root, const VehicleEntry& entry, float surfaceBelow, glm::vec3 surfaceColour);

} // namespace stuntline
