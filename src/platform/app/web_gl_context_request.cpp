#include "platform/app/gl_context_request.h"

#include <SDL.h>

namespace stuntline {

// SDL's emscripten backend makes a WebGL2 context for an ES 3.0 request.
const char* requestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    return "OpenGL ES 3.0 (WebGL2)";
}

} // namespace stuntline
