/*
 * Names the box kinds and tests points against turned boxes by moving the point into the box's
 * frame, where three separate range checks are enough.
 */
#include "gameplay/course/course_box.h"

#include <cmath>

namespace stuntline {

std::string_view boxKindName(BoxKind kind) {
    switch (kind) {
    case BoxKind::Road: return "road";
    case BoxKind::Ramp: return "ramp";
    case BoxKind::Wall: return "wall";
    case BoxKind::Rail: return "rail";
    case BoxKind::Crate: return "crate";
    case BoxKind::Gate: return "gate";
    case BoxKind::Coin: return "coin";
    case BoxKind::Nitro: return "nitro";
    case BoxKind::Finish: return "finish";
    case BoxKind::Water: return "water";
    case BoxKind::Drop: return "drop";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "road";
}

glm::vec3 Box::toLocal(const glm::vec3& point) const {
    return glm::inverse(rotation) * (point - centre);
}

// A point exactly on a face counts as inside, and a negative slack shrinks the box.
bool Box::contains(const glm::vec3& point, float slack) const {
    glm::vec3 local = toLocal(point);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(local[i]) > halfExtents[i] + slack) return false;
    return true;
}

} // namespace stuntline
