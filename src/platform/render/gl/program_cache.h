#pragma once
// Shader variants, each built the first time a frame asks for it. The software rasteriser runs
// every side of a branch, so choices that hold for a whole draw (shadow filtering, a quad's shape)
// are compiled in as defines instead of tested per pixel; building them on demand keeps start-up
// to the few the first screen draws. Every build failure of the renderer is reported here.

#include "platform/render/gl/shader.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace stuntline::gl {

class ProgramCache {
public:
    using ErrorSink = std::function<void(const std::string&)>;
    explicit ProgramCache(ErrorSink onError) : onError_(std::move(onError)) {}

    // The program for this source and defines ("#define NAME VALUE\n" lines); null when it does
    // not build, which is reported once (as "the NAME shader does not build: ...").
    const ShaderProgram* get(const ProgramSource& source, const std::string& defines = {});
    size_t built() const { return programs_.size(); }

private:
    using Key = std::pair<const ProgramSource*, std::string>;
    std::map<Key, std::unique_ptr<ShaderProgram>> programs_; // null: tried and failed
    ErrorSink onError_;
};

} // namespace stuntline::gl
