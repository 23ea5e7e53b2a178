#pragma once
// One linked GLSL program. Sources are written in the subset OpenGL 3.3 core and OpenGL ES 3
// share; build() puts the version line (and ES precision) in front to fit the current context.

#include <string>

namespace stuntline::gl {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    // False, with the compiler's or linker's message in `error`, when the program does not build.
    // `defines` ("#define NAME\n" lines) go in front of both stages.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error, const char* defines = "");
    void use() const;
    // -1 for a uniform the program does not have (GL ignores sets at -1).
    int location(const char* uniform) const;
    unsigned id() const { return program_; }

private:
    unsigned program_ = 0;
};

} // namespace stuntline::gl
