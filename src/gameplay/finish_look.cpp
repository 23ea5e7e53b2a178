/*
 * Each late update aims at a point above the vehicle, draws the camera closer if it is too far
 * off, then turns it to face that point. The move comes first so that the turn starts from the new
 * place.
 */
#include "gameplay/finish_look.h"

#include "gameplay/game_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/particle_effect.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace stuntline {

void FinishLook::onEnable() {
    if (shower) shower->play();
}

void FinishLook::onLateUpdate() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->vehicleObj || !gm->vehicleObj->activeInHierarchy()) return;
    const float dt = engine().clock().deltaTime();
    const glm::vec3 focus = gm->vehicleObj->transform().position() + glm::vec3(0.0f, lookHeight, 0.0f);
    glm::vec3 here = transform().position();
    glm::vec3 flat = focus - here;
    flat.y = 0.0f;
    const float away = glm::length(flat);
    if (away > keepWithin && dt > 0.0f) {
        // The last term swaps the focus height for the camera's own, so the pull changes only x
        // and z.
        const glm::vec3 want = focus - flat / away * keepWithin + glm::vec3(0.0f, here.y - focus.y, 0.0f);
        // Eases by elapsed time, not by frame: with sharpness 3, a 0.1 s step closes about 26 % of
        // the gap.
        here += (want - here) * (1.0f - std::exp(-sharpness * dt));
        transform().setPosition(here);
    }
    const glm::vec3 to = focus - here;
    if (glm::length(to) < 1e-3f) return;
    const glm::vec3 dir = glm::normalize(to);
    // Looking nearly straight up or down, the up vector gives no usable side axis, so the old
    // rotation stays.
    if (std::fabs(dir.y) > 0.999f) return;
    transform().setRotation(glm::quatLookAtLH(dir, glm::vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace stuntline
