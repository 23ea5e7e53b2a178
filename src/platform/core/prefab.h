#pragma once
// A template of scene objects: a named recipe that fills a fresh root object. Copies are made
// with instantiate, which builds the whole copy asleep at its pose and then wakes it, so every
// component of the copy sees its final transform and its siblings in onCreate.

#include <functional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace stuntline {

class Engine;
class SceneObject;

struct Prefab {
    std::string name;
    std::function<void(SceneObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

// In the active scene (or under `parent`, in its scene). An empty prefab gives an empty object
// and an error line.
SceneObject& instantiate(Engine& engine, const Prefab& prefab, const glm::vec3& position,
                         const glm::quat& rotation, SceneObject* parent = nullptr);

} // namespace stuntline
