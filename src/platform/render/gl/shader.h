#pragma once
// One linked GLSL program. Sources are written in the subset OpenGL 3.3 core and OpenGL ES 3
// share; build() puts the version line (and ES precision) in front to fit the current context.

#include <string>

namespace stuntline::gl {

// A program's GLSL as pieces: each stage is its pieces in order, so blocks both stages share
// (uniforms, lighting functions) are written once (see shader_sources.h).
struct ProgramSource {
    static constexpr int kMaxParts = 4;
    const char* name;                 // for error lines: "the NAME shader does not build"
    const char* vertex[kMaxParts];    // null-terminated when shorter
    const char* fragment[kMaxParts];
};

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False, with "the NAME shader does not build: " and the compiler's or linker's message in
    // `error`, when the program does not build. `defines` ("#define NAME\n" lines) go in front of
    // both stages.
    bool build(const ProgramSource& source, std::string& error, const std::string& defines = {});
    void use() const;
    // -1 for a uniform the program does not have (GL ignores sets at -1).
    int location(const char* uniform) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

} // namespace stuntline::gl
