#pragma once
// What the network tests share: a headless engine, a scratch folder removed afterwards, and a
// loop that steps frames until a condition holds, bounded by real time so a fault fails the test
// instead of hanging it (the bound is generous: it is not what the test measures).

#include "support/engine_fixture.h"
#include "support/step_until.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <unistd.h>

namespace stuntline::testing {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "stuntline-net-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    void write(std::string_view name, std::string_view bytes) const {
        std::ofstream out(path_ / std::string(name), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

class NetFixture : public EngineFixture {
protected:
    // Opens a fresh scene built by `builder` (each call adds one to the build list).
    void openScene(SceneBuilder builder) {
        const int index = scenesAdded_++;
        addScene("net" + std::to_string(index), std::move(builder));
        engine.scenes().open(index);
        frames(1);
    }
    // Frames until `done` holds, within 20 s of real time (support/step_until.h).
    bool stepUntil(const std::function<bool()>& done) { return testing::stepUntil(engine, done); }
    ScratchFolder folder;

private:
    int scenesAdded_ = 0;
};

} // namespace stuntline::testing
