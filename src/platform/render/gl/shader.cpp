/*
 * Joins the version line, the defines and the source pieces into one text per stage, compiles both
 * and links them. build() swaps the new program in only after the link succeeds, so a failed
 * rebuild keeps the previous one usable. Uniform locations belong to one linked program: ask
 * location() again after each successful build().
 */
#include "platform/render/gl/shader.h"

#include "platform/render/gl/gl_api.h"

#include <algorithm>
#include <vector>

namespace stuntline::gl {

namespace {

std::string header() {
    // GLSL wants #version ahead of the defines, and ES has no default precision for
    // sampler2DShadow.
    if (isEs()) return "#version 300 es\nprecision highp float;\nprecision highp sampler2DShadow;\n";
    return "#version 330 core\n";
}

// The driver's message of a shader or program that failed; GL reports both the same way.
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so a log of length 0 still reads as an empty, terminated string and gets
    // the fallback text.
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    getLog(object, GLsizei(text.size()), nullptr, text.data());
    std::string message(text.data());
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return message.empty() ? "no message from the driver" : message;
}

GLuint compile(GLenum kind, const std::string& defines, const char* const* parts, std::string& error) {
    std::string source = header() + defines;
    // The count is tested before the pointer, since a stage with all four pieces has no null to
    // stop at.
    for (int i = 0; i < ProgramSource::kMaxParts && parts[i]; ++i) source += parts[i];
    const char* text = source.c_str();
    GLuint shader = CreateShader(kind);
    ShaderSource(shader, 1, &text, nullptr);
    CompileShader(shader);
    GLint ok = 0;
    GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
                infoLog(shader, GetShaderiv, GetShaderInfoLog);
        DeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) DeleteProgram(program_);
}

bool ShaderProgram::build(const ProgramSource& source, std::string& error, const std::string& defines) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, defines, source.vertex, why);
    // Skipped after a failed vertex stage, so `why` keeps that stage's message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, defines, source.fragment, why) : 0;
    GLuint program = 0;
    if (vs && fs) {
        program = CreateProgram();
        AttachShader(program, vs);
        AttachShader(program, fs);
        LinkProgram(program);
        GLint ok = 0;
        GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            why = "link: " + infoLog(program, GetProgramiv, GetProgramInfoLog);
            DeleteProgram(program);
            program = 0;
        }
    }
    // A shader attached to a live program is only marked here and goes when the program does.
    if (vs) DeleteShader(vs);
    if (fs) DeleteShader(fs);
    if (!program) {
        error = std::string("the ") + source.name + " shader does not build: " + why;
        return false;
    }
    if (program_) DeleteProgram(program_);
    program_ = program;
    return true;
}

void ShaderProgram::use() const { UseProgram(program_); }

int ShaderProgram::location(const char* uniform) const { return GetUniformLocation(program_, uniform); }

} // namespace stuntline::gl
