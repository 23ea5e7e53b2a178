#include "platform/app/gl_context_request.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>

namespace stuntline {

const char* requestGlContext() {
    // STUNTLINE_GL=es3 asks for the OpenGL ES 3.0 context a browser's WebGL2 gives, to try the
    // renderer's ES path on the desktop.
    const char* asked = std::getenv("STUNTLINE_GL");
    const bool es = asked && std::string_view(asked) == "es3";
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    return es ? "OpenGL ES 3.0" : "OpenGL 3.3 core";
}

} // namespace stuntline
