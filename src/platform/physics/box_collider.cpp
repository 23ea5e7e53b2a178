/*
 * Turns half extents and a centre into a Bullet box. The setters store values unchecked and call
 * shapeChanged(); bad values come to light in buildShape(), which returns false with a reason and
 * leaves `out` untouched.
 */
#include "platform/physics/box_collider.h"

#include "platform/physics/bullet_math.h"
#include "platform/physics/detail/world_impl.h"

#include <algorithm>

namespace stuntline {

using namespace physics_detail;
using namespace bullet;

BoxCollider::BoxCollider(const glm::vec3& halfExtents, const glm::vec3& center)
    : halfExtents_(halfExtents), center_(center) {}

void BoxCollider::setHalfExtents(const glm::vec3& halfExtents) {
    halfExtents_ = halfExtents;
    shapeChanged();
}

void BoxCollider::setCenter(const glm::vec3& center) {
    center_ = center;
    shapeChanged();
}

bool BoxCollider::buildShape(BuiltShape& out, std::string& error) const {
    // Must be tested on its own: NaN compares false with `<= 0` and would pass the sign test
    // below.
    if (!finite(halfExtents_) || !finite(center_)) {
        error = "non-finite box";
        return false;
    }
    if (halfExtents_.x <= 0 || halfExtents_.y <= 0 || halfExtents_.z <= 0) {
        error = "box half extents must be positive";
        return false;
    }
    auto box = std::make_unique<btBoxShape>(toBt(halfExtents_));
    // Bullet keeps the margin inside the box; thin boxes need a thinner one.
    float smallest = std::min({halfExtents_.x, halfExtents_.y, halfExtents_.z});
    // A smallest half extent of 0.05 gives a margin of 0.01; from 0.2 upwards the margin stays at
    // 0.04.
    box->setMargin(std::min(0.04f, 0.2f * smallest));
    out.shape = std::move(box);
    out.center = center_;
    return true;
}

} // namespace stuntline
