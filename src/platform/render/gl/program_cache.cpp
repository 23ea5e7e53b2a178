#include "platform/render/gl/program_cache.h"

namespace stuntline::gl {

const ShaderProgram* ProgramCache::get(const char* name, const char* vertex, const char* fragment,
                                       const std::string& defines) {
    Key key{vertex, fragment, defines};
    if (auto found = programs_.find(key); found != programs_.end()) return found->second.get();
    auto program = std::make_unique<ShaderProgram>();
    std::string error;
    if (!program->build(vertex, fragment, error, defines.c_str())) {
        onError_(std::string("the ") + name + " shader does not build: " + error);
        program.reset();
    }
    return programs_.emplace(std::move(key), std::move(program)).first->second.get();
}

} // namespace stuntline::gl
