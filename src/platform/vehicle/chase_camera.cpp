/*
 * Each late update picks a place behind the target from its heading flattened to the ground, eases
 * towards it, pulls the result in along the line from the focus point when a solid is in the way,
 * then turns to that focus point. snap() takes the same steps without the easing. heading_ is
 * carried from frame to frame.
 */
#include "platform/vehicle/chase_camera.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/static_sweep.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace stuntline {

glm::vec3 ChaseCamera::desiredPosition() {
    const Transform& t = target->transform();
    glm::vec3 forward = t.forward();
    glm::vec3 flat(forward.x, 0.0f, forward.z);
    // Pointing straight up or down (a flip): keep the last heading.
    if (glm::length(flat) > 1e-3f) heading_ = glm::normalize(flat);
    return t.position() - heading_ * distance + glm::vec3(0.0f, height, 0.0f);
}

glm::vec3 ChaseCamera::focus() const { return target->transform().position() + glm::vec3(0.0f, lookHeight, 0.0f); }

glm::vec3 ChaseCamera::keptClear(const glm::vec3& place) {
    const PhysicsWorld* world = engine().service<PhysicsWorld>();
    if (!world) return place;
    // reach is the free share of the path: with 0.5 a camera 6 m from the focus stops at 3 m.
    const glm::vec3 from = focus();
    float reach = sweepSphereAgainstStatics(*world, from, place, clearance);
    return from + (place - from) * reach;
}

void ChaseCamera::lookAtTarget() {
    glm::vec3 to = focus() - transform().position();
    if (glm::length(to) < 1e-4f) return;
    glm::vec3 dir = glm::normalize(to);
    glm::vec3 up(0.0f, 1.0f, 0.0f);
    // Looking almost straight up or down, the world's up is parallel to the view and gives no
    // roll, so the heading stands in.
    if (std::fabs(glm::dot(dir, up)) > 0.999f) up = heading_;
    transform().setRotation(glm::quatLookAtLH(dir, up));
}

void ChaseCamera::snap() {
    if (!target) return;
    lastTarget_ = target;
    transform().setPosition(keptClear(desiredPosition()));
    lookAtTarget();
}

void ChaseCamera::onLateUpdate() {
    if (!target) return;
    if (lastTarget_.get() != target.get()) {
        snap();
        return;
    }
    glm::vec3 want = desiredPosition();
    float dt = engine().clock().deltaTime();
    // Exponential easing covers the same share at any frame rate: at sharpness 5, a step of 0.02 s
    // covers 1 - e^-0.1, about 0.095.
    float blend = 1.0f - std::exp(-followSharpness * dt);
    glm::vec3 here = transform().position();
    transform().setPosition(keptClear(here + (want - here) * blend));
    lookAtTarget();
}

} // namespace stuntline
