/*
 * Holds the OpenGL function pointers and fills them by name from the context's loader. One macro
 * list drives both the definitions and the loading, so the two cannot drift apart.
 */
#include "platform/render/gl/gl_api.h"

#include <cstring>

namespace stuntline::gl {

#define STUNTLINE_GL_DEFINE(type, name) type name = nullptr;
STUNTLINE_GL_FUNCTIONS(STUNTLINE_GL_DEFINE)
#undef STUNTLINE_GL_DEFINE

bool load(ProcLoader loader, std::string& missing) {
    missing.clear();
    if (!loader) {
        missing = "(no loader)";
        return false;
    }
// Does not stop at the first failure, so `missing` ends up naming every absent function, parted by
// spaces.
#define STUNTLINE_GL_LOAD(type, name)                                                              \
    name = reinterpret_cast<type>(loader("gl" #name));                                             \
    if (!name) missing += (missing.empty() ? "gl" : " gl") + std::string(#name);
    STUNTLINE_GL_FUNCTIONS(STUNTLINE_GL_LOAD)
#undef STUNTLINE_GL_LOAD
    return missing.empty();
}

// Calls through GetString, so load() must have run and a context must be current. A null version
// string counts as not ES.
bool isEs() {
    const char* version = reinterpret_cast<const char*>(GetString(GL_VERSION));
    return version && std::strstr(version, "OpenGL ES") != nullptr;
}

} // namespace stuntline::gl
