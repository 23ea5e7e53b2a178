/*
 * Builds a driving course as a tree of scene objects, either from a layout or, as a fallback, from
 * one flat slab. Both public functions return a Prefab whose lambda does the building once it is
 * given a root, so the call itself creates no scene objects. Solids, triggers and the slab all go
 * through one box helper; a layout also gets art, spinning pick-ups and checkpoints. The layout's
 * lambda holds a pointer, not a copy, and reads the layout when it runs.
 */
#include "scenes/level_templates.h"

#include "art/course_art.h"
#include "art/course_box_look.h"
#include "art/world_ground.h"
#include "gameplay/coins_rotator.h"
#include "gameplay/course/level_layout.h"
#include "gameplay/course_info.h"
#include "gameplay/obj_rotate.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace stuntline {

namespace {

// The index only serves to keep object names apart, so a caller must not reuse one within a
// course.
SceneObject& addBox(SceneObject& root, const Box& box, bool trigger, int index, bool withArt) {
    SceneObject& o = root.scene().createObject(std::string(boxKindName(box.kind)) + "_" + std::to_string(index), &root);
    o.setTag(box.tag);
    o.transform().localPosition = box.centre;
    o.transform().localRotation = box.rotation;
    auto& collider = o.addComponent<BoxCollider>(box.halfExtents);
    collider.isTrigger = trigger;
    collider.followsTransform = false; // the course never moves
    addCourseBoxLook(o, root, box, trigger, withArt);
    return o;
}

} // namespace

Prefab levelTemplate(const LevelLayout& layout) {
    const LevelLayout* source = &layout;
    return Prefab{"level", [source](SceneObject& root) {
                      auto& info = root.addComponent<CourseInfo>();
                      info.levelName = source->name;
                      info.waypoints = source->waypoints;
                      info.courseLength = source->courseLength;
                      int i = 0;
                      // The counter runs on into the trigger loop: with 3 solids, numbered 0 to 2,
                      // the first trigger gets 3.
                      for (const Box& b : source->solids) addBox(root, b, false, i++, true);
                      buildCourseArt(root, *source, worldTexturesFor(root));
                      buildGroundAndScenery(root, *source, worldTexturesFor(root));
                      // Coins spin under their own parent; nitro pick-ups and the checkpoints
                      // (for the P shortcut) hang off the props spinner.
                      SceneObject& coins = root.scene().createObject("coins", &root);
                      auto& props = root.addComponent<ObjRotate>();
                      props.ySpeed = 90.0f;
                      for (const Box& b : source->triggers) {
                          // Coins go under their own parent, while nitro boxes stay under the root
                          // and are listed singly for the spinner. Other triggers get neither.
                          SceneObject& o = addBox(b.kind == BoxKind::Coin ? coins : root, b, true, i++, true);
                          if (b.kind == BoxKind::Nitro) props.yRotate.emplace_back(o);
                      }
                      coins.addComponent<CoinsRotator>();
                      SceneObject& checkPoints = root.scene().createObject("checkPoints", &root);
                      const auto& wps = source->waypoints;
                      // With 8 waypoints or fewer the parent stays empty. Otherwise the four
                      // points lie at fifths of the waypoint index, not of the distance: 11
                      // waypoints give indices 2, 4, 6 and 8.
                      for (size_t k = 1; k <= 4 && wps.size() > 8; ++k) {
                          const Waypoint& w = wps[k * (wps.size() - 1) / 5];
                          const Waypoint& next = wps[std::min(wps.size() - 1, k * (wps.size() - 1) / 5 + 1)];
                          SceneObject& cp = root.scene().createObject("checkPoint" + std::to_string(k), &checkPoints);
                          cp.transform().localPosition = w.position;
                          glm::vec3 d = next.position - w.position;
                          // Heading only, with any slope ignored: a next waypoint straight along
                          // +X gives atan2(1, 0), a quarter turn from +Z.
                          cp.transform().localRotation = glm::angleAxis(std::atan2(d.x, d.z), glm::vec3(0, 1, 0));
                      }
                      props.checkPoints = checkPoints;
                  }};
}

Prefab fallbackLevelTemplate() {
    return Prefab{"level", [](SceneObject& root) {
                      root.addComponent<CourseInfo>().levelName = "Empty lot";
                      Box ground;
                      // Centre -0.5 plus half height 0.5 puts the top face at height 0; the lot is
                      // 400 by 400.
                      ground.centre = {0.0f, -0.5f, 0.0f};
                      ground.halfExtents = {200.0f, 0.5f, 200.0f};
                      addBox(root, ground, false, 0, false);
                  }};
}

} // namespace stuntline
