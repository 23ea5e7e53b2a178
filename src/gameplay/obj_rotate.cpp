/*
 * Turns three lists of objects at a steady rate, one list per axis, and on the P key moves the
 * tagged player to the next checkpoint. Both are driven by onUpdate. The player found in onStart
 * is kept in a reference and looked up again when that is empty, and currentCheckPoint carries the
 * place in the list from one key press to the next.
 */
#include "gameplay/obj_rotate.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

#include <string>

namespace stuntline {

namespace {

void spin(const std::vector<Ref<SceneObject>>& objects, const glm::vec3& axis, float degrees) {
    // Applied on the right of localRotation below, so the turn is about the object's own axis, not
    // its parent's. At a speed of 90 and a dt of 0.02 the step is 1.8 degrees.
    glm::quat turn = glm::angleAxis(glm::radians(degrees), axis);
    for (const Ref<SceneObject>& o : objects)
        if (o) o->transform().localRotation = o->transform().localRotation * turn;
}

} // namespace

void ObjRotate::onStart() { findPlayer(); }

void ObjRotate::findPlayer() {
    for (Scene* scene : engine().loadedScenes())
        for (SceneObject* o : scene->objects())
            if (o->compareTag(kPlayerTag) && !o->destroyRequested() && o->activeInHierarchy()) {
                player = o;
                return;
            }
}

void ObjRotate::onUpdate() {
    float dt = engine().clock().deltaTime();
    spin(xRotate, {1.0f, 0.0f, 0.0f}, xSpeed * dt);
    spin(yRotate, {0.0f, 1.0f, 0.0f}, ySpeed * dt);
    spin(zRotate, {0.0f, 0.0f, 1.0f}, zSpeed * dt);
    if (engine().input().wentDown(Key::P)) moveToCheckPoint();
}

void ObjRotate::moveToCheckPoint() {
    Log& log = engine().log();
    if (!checkPoints || checkPoints->children().empty()) {
        log.error("ObjRotate: no checkpoints to move to (checkPoints is not set or has no children)");
        return;
    }
    if (!player) findPlayer();
    if (!player) {
        log.error("ObjRotate: no active object tagged \"Player\" to move to a checkpoint");
        return;
    }
    const auto& points = checkPoints->children();
    int32_t count = int32_t(points.size());
    if (currentCheckPoint < 0 || currentCheckPoint >= count) {
        log.error("ObjRotate: checkpoint " + std::to_string(currentCheckPoint) + " is not one of the " +
                  std::to_string(count) + " checkpoints; starting over at 0");
        // 0 is a valid index here because an empty list has already returned above.
        currentCheckPoint = 0;
    }
    const Transform& point = points[size_t(currentCheckPoint)]->transform();
    Transform& body = player->transform();
    body.setPosition(point.position() + glm::vec3(0.0f, kCheckPointLift, 0.0f));
    body.setRotation(point.rotation());
    ++currentCheckPoint;
    // With 3 checkpoints the order is 0, 1, 2, 0.
    if (currentCheckPoint == count) currentCheckPoint = 0;
}

} // namespace stuntline
