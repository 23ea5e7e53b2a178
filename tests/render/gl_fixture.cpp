#include "gl_fixture.h"

#include "virtual_display.h"

#include "platform/render/gl/gl_api.h"

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include <SDL.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace stuntline::testing {

glm::vec3 Picture::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return glm::vec3(-1.0f);
    const unsigned char* p = rgb.data() + (size_t(y) * size_t(width) + size_t(x)) * 3;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

Picture loadPicture(const std::string& path) {
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
    if (!data) return picture;
    picture.rgb.assign(data, data + size_t(picture.width) * size_t(picture.height) * 3);
    stbi_image_free(data);
    return picture;
}

void GlFixture::SetUpTestSuite() {
    if (window || !displayError.empty()) return;
    if (!ensureDisplay(displayError)) return;
    suiteLog.addSink(stderrSink());
    suiteLog.keepRecent(true); // read by every case's end
    WindowOptions options;
    options.vsync = false;
    options.title = "render tests";
    window = Window::open(options, suiteLog);
    if (window) renderer = GlRenderer::create(suiteLog, Window::procLoader());
    // The cases read text from their first frame; the game's first frames may still be without it.
    if (renderer)
        for (int i = 0; i < 20000 && !renderer->takeBakedFont(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (window) settleWindow();
}

// A window just mapped still has the server's enter and focus events on their way; cases that
// push their own events must not have those land in between. The pointer of a fresh server sits
// inside the window, so the enter comes; the focus may not, and is waited for only briefly.
void GlFixture::settleWindow() {
    using Clock = std::chrono::steady_clock;
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    const auto start = Clock::now();
    while (Clock::now() - start < std::chrono::seconds(30)) {
        SDL_PumpEvents();
        bool pointer = SDL_GetMouseFocus() == shown;
        bool keys = SDL_GetKeyboardFocus() == shown;
        if (pointer && (keys || Clock::now() - start > std::chrono::seconds(3))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// The window stays for the life of the process: closing the display unloads Mesa's driver, and
// the leak checker could then no longer name the allocations the driver keeps.
void GlFixture::TearDownTestSuite() {}

void GlFixture::SetUp() {
    ASSERT_TRUE(displayError.empty()) << displayError;
    ASSERT_TRUE(window) << "no window on this display";
    ASSERT_TRUE(renderer) << "no OpenGL 3.3 renderer on this display";
    ASSERT_EQ(window->drawableSize(), glm::ivec2(1280, 720)) << "the cases expect the reference size";
    // The cases registered again with STUNTLINE_GL=es3 must really draw on OpenGL ES.
    const char* asked = std::getenv("STUNTLINE_GL");
    ASSERT_EQ(gl::isEs(), asked && std::string_view(asked) == "es3") << "not the kind of context asked for";
    Screen::setSize(1280, 720);
    renderer->setQuality(1);
    // The engine draws with it, as the app's does: what a case builds is made to be drawn.
    engine.provide<Renderer>(renderer.get());
}

void GlFixture::TearDown() {
    if (window) window->pollEvents(engine);
    // A GL error or a shader that does not build is logged once for the renderer's life.
    for (const LogLine& line : suiteLog.snapshot()) {
        EXPECT_EQ(line.text.find("OpenGL error"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("shader does not build"), std::string::npos) << line.text;
    }
}

std::string GlFixture::shotPath(const std::string& name) {
    std::filesystem::create_directories(STUNTLINE_RENDER_SHOTS);
    return std::string(STUNTLINE_RENDER_SHOTS) + "/" + name + ".png";
}

Picture GlFixture::shoot(const std::string& name) { return shoot(name, engine); }

Picture GlFixture::shoot(const std::string& name, Engine& which) {
    which.step();
    renderer->render(which);
    std::string path = shotPath(name);
    EXPECT_TRUE(renderer->screenshot(path));
    window->swap();
    Picture picture = loadPicture(path);
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    return picture;
}

} // namespace stuntline::testing
