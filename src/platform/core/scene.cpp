/*
 * Keeps a scene's objects in two lists: an owning one in creation order and a plain one of roots.
 * Moving an object between scenes takes separate steps, since take and adopt handle ownership
 * while removeRoot and addRoot handle the root list.
 */
#include "platform/core/scene.h"

#include "platform/core/scene_object.h"

#include <algorithm>

namespace stuntline {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {}

// Defined here because destroying the owned objects needs the complete SceneObject type, which the
// header only forward declares.
Scene::~Scene() = default;

SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    if (parent && &parent->scene() != this) parent = nullptr;
    objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
    SceneObject& obj = *objects_.back();
    if (parent) {
        obj.parent_ = parent;
        parent->children_.push_back(&obj);
    } else {
        roots_.push_back(&obj);
    }
    return obj;
}

std::vector<SceneObject*> Scene::objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_) out.push_back(o.get());
    return out;
}

SceneObject* Scene::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* root : roots_) {
        if (root->name() != first || root->destroyRequested()) continue;
        if (slash == std::string_view::npos) return root;
        // For "Canvas/mainPanel", first is "Canvas" and the root searches for "mainPanel"; if that
        // fails, later roots of the same name are still tried.
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::unique_ptr<SceneObject> Scene::take(SceneObject& object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
    if (it == objects_.end()) return nullptr;
    auto owned = std::move(*it);
    objects_.erase(it);
    return owned;
}

// Children are separate entries in the list, so each needs its own call.
void Scene::adopt(std::unique_ptr<SceneObject> object) {
    object->scene_ = this;
    objects_.push_back(std::move(object));
}

void Scene::removeRoot(SceneObject& object) { std::erase(roots_, &object); }
void Scene::addRoot(SceneObject& object) { roots_.push_back(&object); }

} // namespace stuntline
