#pragma once
// The GL context the renderer draws with, asked of SDL before the window is made: OpenGL 3.3 core
// on the desktop (ES 3.0 there with STUNTLINE_GL=es3), OpenGL ES 3.0 (WebGL2) in a browser.

namespace stuntline {

// Sets SDL's context attributes; returns the context's name, for an error line when there is none.
const char* requestGlContext();

} // namespace stuntline
