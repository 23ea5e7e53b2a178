#pragma once
// A loaded scene: its name, build index and the objects it owns. Objects are listed in creation
// order; roots in the order they were made. A scene is "live" once its builder has finished and
// the engine has woken its objects; before that, adding components calls no hooks.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class Engine;
class SceneObject;

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return engine_; }
    bool live() const { return live_; }

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    const std::vector<SceneObject*>& roots() const { return roots_; }
    // Every object of the scene in creation order (including ones waiting to be destroyed).
    std::vector<SceneObject*> objects() const;
    size_t objectCount() const { return objects_.size(); }
    // The first root with this name, or a path from a root: "Canvas/mainPanel".
    SceneObject* find(std::string_view path) const;

private:
    friend class Engine;
    friend class SceneObject;

    std::unique_ptr<SceneObject> take(SceneObject& object);
    void adopt(std::unique_ptr<SceneObject> object);
    void removeRoot(SceneObject& object);
    void addRoot(SceneObject& object);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<SceneObject*> roots_;
};

} // namespace stuntline
