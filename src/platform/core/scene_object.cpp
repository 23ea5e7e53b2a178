/*
 * Turns changes of activity into component hooks and keeps the parent and child links that
 * activity depends on. setActive and setParent compare the hierarchy state before and after their
 * change and fan out hooks when it flips. attach runs the same create and enable steps for one
 * component on an object that is already active. Each component's created_ and enableCalled_ flags
 * stop overlapping passes from repeating a hook. Hooks may change the tree while it is walked, so
 * the walks recheck its state.
 */
#include "platform/core/scene_object.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"

namespace stuntline {

SceneObject::SceneObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    endLifetime();
    components_.clear();
}

Engine& SceneObject::engine() const { return scene_->engine(); }

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    // Must be read before the flag changes, as it is one side of the comparison below.
    bool was = activeInHierarchy();
    active_ = active;
    if (!scene_->live() || destroyRequested_) return;
    // Under an inactive parent both was and now are false, so only the flag changes; the hooks
    // wait until the parent is activated.
    bool now = activeInHierarchy();
    if (was && !now) propagateDisable();
    else if (!was && now) propagateEnable();
}

void SceneObject::propagateEnable() {
    Engine& eng = engine();
    // Indexed, with the size read each turn: a hook may add a component, which can reallocate the
    // vector and would break iterators.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy() || destroyRequested_) return; // a hook switched it off again
        Component* c = components_[i].get();
        if (c->destroyRequested_) continue;
        if (!c->created_) {
            // Set before the hook runs, so a nested pass started from inside onCreate does not
            // create the component again.
            c->created_ = true;
            eng.guarded(*c, &Component::onCreate, "onCreate");
        }
        // Checked again because onCreate may have disabled the component or deactivated the
        // object.
        if (c->enabled_ && !c->enableCalled_ && activeInHierarchy()) {
            c->enableCalled_ = true;
            if (!c->started_) eng.queueStart(*c);
            eng.guarded(*c, &Component::onEnable, "onEnable");
        }
    }
    // A copy, since hooks may re-parent children during the loop; the parent_ test then skips
    // those that have moved away.
    auto children = children_;
    for (SceneObject* child : children)
        if (child->parent_ == this && child->active_ && activeInHierarchy()) child->propagateEnable();
}

void SceneObject::propagateDisable() {
    Engine& eng = engine();
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        // Pairs onDisable with an earlier onEnable; a component that was disabled all along gets
        // no hook, but its scheduled work is still stopped.
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            eng.guarded(*c, &Component::onDisable, "onDisable");
        }
        eng.scheduler().stopAll(*c);
    }
    auto children = children_;
    for (SceneObject* child : children)
        if (child->parent_ == this && child->active_) child->propagateDisable();
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPosition) {
    if (parent == parent_) return;
    // Climbs from the new parent to its root. Meeting this object, also when parent is the object
    // itself, means the link would close a loop and activeInHierarchy would never end.
    for (SceneObject* p = parent; p; p = p->parent_) {
        if (p == this) {
            engine().log().error("cannot parent \"" + name_ + "\" under its own child");
            return;
        }
    }
    if (parent && &parent->scene() != scene_) {
        engine().log().error("cannot parent \"" + name_ + "\" under an object of another scene");
        return;
    }
    // Taken before relinking, because world values are computed through parent_.
    glm::vec3 world = transform_.position();
    glm::quat worldRot = transform_.rotation();
    bool was = activeInHierarchy();
    if (parent_) std::erase(parent_->children_, this);
    else scene_->removeRoot(*this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    else scene_->addRoot(*this);
    // Otherwise the local values stay as they are and the object moves with its new parent. Scale
    // is never adjusted.
    if (keepWorldPosition) {
        transform_.setPosition(world);
        transform_.setRotation(worldRot);
    }
    if (!scene_->live() || destroyRequested_) return;
    bool now = activeInHierarchy();
    if (was && !now) propagateDisable();
    else if (!was && now) propagateEnable();
}

// For "a/b", the first pass finds child "a" and leaves "b", and the second searches the children
// of "a". An empty path returns this object, and a missing step gives null.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* child : at->children_)
            if (child->name_ == part && !child->destroyRequested_) {
                next = child;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

std::string SceneObject::path() const {
    std::string out = name_;
    for (const SceneObject* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
    return out;
}

void SceneObject::attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    Engine& eng = engine();
    eng.registerComponent(c);
    // On an inactive object created_ stays false, so a later propagateEnable runs onCreate.
    if (!scene_->live() || destroyRequested_ || !activeInHierarchy()) return;
    c.created_ = true;
    eng.guarded(c, &Component::onCreate, "onCreate");
    if (c.enabled_ && !c.enableCalled_ && !c.destroyRequested_ && activeInHierarchy()) {
        c.enableCalled_ = true;
        if (!c.started_) eng.queueStart(c);
        eng.guarded(c, &Component::onEnable, "onEnable");
    }
}

} // namespace stuntline
