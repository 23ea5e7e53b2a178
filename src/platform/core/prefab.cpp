/*
 * Builds a copy of a prefab inactive, then activates it once its pose and contents are set.
 */
#include "platform/core/prefab.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/log/log.h"

namespace stuntline {

SceneObject& instantiate(Engine& engine, const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent) {
    SceneObject& root = engine.createObject(prefab.name, parent);
    // Must precede the build; otherwise components the recipe adds could wake before their
    // siblings exist.
    root.setActive(false);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    if (!prefab) {
        engine.log().error("template \"" + prefab.name + "\" is empty");
    } else {
        prefab.build(root);
    }
    root.setActive(true);
    return root;
}

} // namespace stuntline
