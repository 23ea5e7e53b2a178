#include "platform/render/gl/shader.h"

#include "platform/render/gl/gl_api.h"

#include <algorithm>
#include <vector>

namespace stuntline::gl {

namespace {

std::string header() {
    if (isEs()) return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

GLuint compile(GLenum kind, const char* defines, const char* body, std::string& error) {
    std::string source = header() + defines + body;
    const char* text = source.c_str();
    GLuint shader = CreateShader(kind);
    ShaderSource(shader, 1, &text, nullptr);
    CompileShader(shader);
    GLint ok = 0;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(std::max(length, 1)));
        GetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) DeleteProgram(program_);
}

bool ShaderProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error,
                          const char* defines) {
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertexSource, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, defines, fragmentSource, error);
    if (!fs) {
        DeleteShader(vs);
        return false;
    }
    GLuint program = CreateProgram();
    AttachShader(program, vs);
    AttachShader(program, fs);
    LinkProgram(program);
    DeleteShader(vs);
    DeleteShader(fs);
    GLint ok = 0;
    GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(size_t(std::max(length, 1)));
        GetProgramInfoLog(program, GLsizei(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        DeleteProgram(program);
        return false;
    }
    if (program_) DeleteProgram(program_);
    program_ = program;
    return true;
}

void ShaderProgram::use() const { UseProgram(program_); }

int ShaderProgram::location(const char* uniform) const { return GetUniformLocation(program_, uniform); }

} // namespace stuntline::gl
