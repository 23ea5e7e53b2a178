#pragma once
// One box of a course: a solid the car drives on or hits, or a trigger volume it drives into.
// The lead's scene builder turns each into a scene object with a box collider; `tag` is the
// object's tag (the pick-up component tells course objects apart by it) and `kind` tells the
// renderer what to draw.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <string_view>

namespace stuntline {

namespace courseTag {
inline constexpr std::string_view untagged = "Untagged";
inline constexpr std::string_view tnt = "TNT";
inline constexpr std::string_view coin = "Coin";
inline constexpr std::string_view nitro = "Nitro";
inline constexpr std::string_view fail = "Fail";
inline constexpr std::string_view endPoint = "EndPoint";
} // namespace courseTag

// Half the edge of an explosive crate's cube: the loader keeps crates this far inside the road.
inline constexpr float kCrateHalfSize = 0.75f;

// Solids: Road, Ramp, Wall, Rail, Crate, Gate. Triggers: Coin, Nitro, Finish, Water (a visible
// failure plane) and Drop (the invisible failure volume under the whole course).
enum class BoxKind { Road, Ramp, Wall, Rail, Crate, Gate, Coin, Nitro, Finish, Water, Drop };

std::string_view boxKindName(BoxKind kind);

struct Box {
    glm::vec3 centre{0.0f};
    glm::vec3 halfExtents{0.5f};
    // World rotation; the box's local +z runs along the road, +y is its up.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::string tag{courseTag::untagged};
    BoxKind kind = BoxKind::Road;

    // True when the world point lies inside the box (within `slack` metres of its faces).
    bool contains(const glm::vec3& point, float slack = 0.0f) const;
    // The point in the box's own frame, centre at the origin.
    glm::vec3 toLocal(const glm::vec3& point) const;
};

} // namespace stuntline
