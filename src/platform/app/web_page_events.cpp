#include "platform/app/page_events.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

namespace stuntline {

namespace {

constexpr double kGravity = 9.80665;
constexpr const char* kCanvas = "#canvas";

PageEvents pending;
std::optional<glm::ivec2> lastCanvasSize;

// The page's own Back: one history entry of ours stays on top, so the browser's Back (or a phone's)
// pops it, which reads as a Back press, and it is pushed again.
EM_JS(void, stuntline_listen_for_back, (), {
    Module['stuntlineBacks'] = 0;
    history.pushState({ stuntline: true }, "");
    window.addEventListener('popstate', function () {
        Module['stuntlineBacks']++;
        history.pushState({ stuntline: true }, "");
    });
});
EM_JS(int, stuntline_take_backs, (), {
    var n = Module['stuntlineBacks'] | 0;
    Module['stuntlineBacks'] = 0;
    return n;
});

// The screen's rotation from the device's natural orientation, in degrees counter-clockwise.
EM_JS(int, stuntline_screen_angle, (), {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle | 0;
    if (typeof window.orientation === 'number') return window.orientation | 0;
    return 0;
});

// The device reports the acceleration that holds it against gravity, on its own axes (x right and
// y up of its natural orientation): gravity is the opposite, turned to the screen's axes.
EM_BOOL onMotion(int, const EmscriptenDeviceMotionEvent* e, void*) {
    if (!(e->supportedFields & EMSCRIPTEN_DEVICE_MOTION_EVENT_SUPPORTS_ACCELERATION_INCLUDING_GRAVITY)) return EM_FALSE;
    const double gx = -e->accelerationIncludingGravityX / kGravity;
    const double gy = -e->accelerationIncludingGravityY / kGravity;
    const double gz = -e->accelerationIncludingGravityZ / kGravity;
    if (!std::isfinite(gx) || !std::isfinite(gy) || !std::isfinite(gz)) return EM_FALSE;
    const double a = double(stuntline_screen_angle()) * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    pending.tilt = glm::vec3(float(gx * c - gy * s), float(gx * s + gy * c), float(gz));
    return EM_FALSE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    pending.visible = !e->hidden;
    return EM_FALSE;
}

} // namespace

void startPageEvents() {
    emscripten_set_devicemotion_callback(nullptr, EM_FALSE, onMotion);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibility);
    stuntline_listen_for_back();
}

PageEvents takePageEvents() {
    PageEvents out = pending;
    pending = {};
    out.backs = stuntline_take_backs();
    double w = 0.0, h = 0.0;
    if (emscripten_get_element_css_size(kCanvas, &w, &h) == EMSCRIPTEN_RESULT_SUCCESS && w >= 1.0 && h >= 1.0) {
        glm::ivec2 size(int(std::lround(w)), int(std::lround(h)));
        if (size != lastCanvasSize) out.canvasSize = size;
        lastCanvasSize = size;
    }
    return out;
}

} // namespace stuntline
