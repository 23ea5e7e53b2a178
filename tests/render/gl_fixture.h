#pragma once
// A window and renderer shared by every case, on the display in DISPLAY or, without one, on an
// Xvfb server of the test process's own (virtual_display.h), and an engine per case that draws
// with it. No display, no Xvfb, or a display that cannot give a GL 3.3 context fails the cases:
// they never skip. Frames are read back through PNG screenshots, which are kept in the build tree
// (tests/render/shots) to look at.

#include "platform/app/window.h"
#include "platform/core/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "support/engine_fixture.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace stuntline::testing {

// A decoded screenshot; rows from the top, as the PNG has them.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // 0..1 colour at a pixel, y counted from the top.
    glm::vec3 at(int x, int y) const;
    // Share of the pixels in the box (from the top left, inclusive) that `pick` accepts.
    template <class Pick>
    float share(int x0, int y0, int x1, int y1, Pick pick) const {
        int yes = 0, all = 0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x, ++all)
                if (pick(at(x, y))) ++yes;
        return all ? float(yes) / float(all) : 0.0f;
    }
};

Picture loadPicture(const std::string& path);

class GlFixture : public EngineFixture {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static void settleWindow();
    void SetUp() override;
    void TearDown() override;

    // Steps a frame of `which` (the fixture's engine by default), draws it and reads it back
    // through a PNG named `name`.
    Picture shoot(const std::string& name);
    Picture shoot(const std::string& name, Engine& which);
    static std::string shotPath(const std::string& name);

    // Never destroyed (see TearDownTestSuite); plain pointers so no exit-time destructor runs.
    static inline Log& suiteLog = *new Log;
    static inline std::string& displayError = *new std::string;
    static inline std::unique_ptr<Window>& window = *new std::unique_ptr<Window>;
    static inline std::unique_ptr<GlRenderer>& renderer = *new std::unique_ptr<GlRenderer>;
};

} // namespace stuntline::testing
