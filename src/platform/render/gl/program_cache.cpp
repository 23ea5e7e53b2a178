/*
 * Looks a shader variant up by source and defines, and builds it on a miss.
 */
#include "platform/render/gl/program_cache.h"

namespace stuntline::gl {

const ShaderProgram* ProgramCache::get(const ProgramSource& source, const std::string& defines) {
    // The source counts by address, so it must stay in place while the cache lives.
    Key key{&source, defines};
    if (auto found = programs_.find(key); found != programs_.end()) return found->second.get();
    auto program = std::make_unique<ShaderProgram>();
    std::string error;
    if (!program->build(source, error, defines)) {
        onError_(error);
        program.reset();
    }
    // A failure is stored as null, so later calls find it and neither rebuild nor report again.
    return programs_.emplace(std::move(key), std::move(program)).first->second.get();
}

} // namespace stuntline::gl
