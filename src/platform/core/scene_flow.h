#pragma once
// The build list and scene loads. A plain load takes effect at the end of the current frame,
// after pending destroys, so whatever the requesting code stores before or after asking is in
// the store when the new scene starts. An asynchronous load builds the new scene at the end of
// the frame it was asked in and switches to it at the end of the next one; the old scene runs
// (and shows its loading panel) until the switch. At a switch every object of the old scene is
// destroyed except those marked to survive scene loads. The latest request of a frame wins.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline {

class Engine;
class Scene;

using SceneBuilder = std::function<void(Scene&)>;

struct AsyncLoad {
    bool isDone = false;
    float progress = 0.0f;
};

class SceneFlow {
public:
    explicit SceneFlow(Engine& engine);
    ~SceneFlow();

    void add(std::string name, SceneBuilder builder);
    int count() const { return int(entries_.size()); }
    int indexOf(std::string_view name) const;
    const std::string& nameAt(int index) const;

    // Unknown names and indices are refused with an error line.
    void load(std::string_view name);
    void load(int index);
    std::shared_ptr<const AsyncLoad> loadAsync(std::string_view name);
    std::shared_ptr<const AsyncLoad> loadAsync(int index);

    // Opens a scene at once; for launch and for tests, outside any frame.
    void open(int index);

    Scene* active() const { return active_.get(); }
    const std::string& activeName() const;
    int activeIndex() const;
    bool loadPending() const { return plain_ >= 0 || async_ != nullptr; }

    // Called by the engine at the end of each frame; true when a switch happened.
    bool applyPending();

private:
    friend class Engine;

    struct Entry {
        std::string name;
        SceneBuilder builder;
    };
    struct AsyncState {
        int index;
        std::shared_ptr<AsyncLoad> progress;
        std::unique_ptr<Scene> built;
    };

    bool valid(int index) const { return index >= 0 && index < count(); }
    std::unique_ptr<Scene> build(int index);
    void switchTo(std::unique_ptr<Scene> next);

    Engine& engine_;
    std::vector<Entry> entries_;
    std::unique_ptr<Scene> active_;
    int plain_ = -1;
    std::unique_ptr<AsyncState> async_;
};

} // namespace stuntline
