/*
 * Turns two shader bodies into a linked program, stopping and logging at the first stage that
 * fails. m_Program becomes non-zero only after a successful link, which is what Valid() tests.
 * Build and the destructor both call GL, so the context must be current for each.
 */
#include "Platform/Render/GLProgram.h"

#include <vector>

#include "Platform/Core/Log.h"

namespace Platform {

namespace {

std::string Header() {
    return epoxy_is_desktop_gl() ? "#version 330 core\n" : "#version 300 es\nprecision highp float;\nprecision mediump int;\n";
}

GLuint Compile(GLenum kind, std::string_view name, std::string_view body) {
    // GLSL wants the version line before any other code, so the header goes first and a body must
    // not bring its own.
    std::string source = Header();
    source.append(body);
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed character, so the text is terminated even when the driver has no log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    Log::Error("shader '" + std::string(name) + "' (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
               ") does not compile: " + log.data());
    glDeleteShader(shader);
    return 0;
}

}  // namespace

GLProgram::~GLProgram() {
    if (m_Program) glDeleteProgram(m_Program);
}

bool GLProgram::Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody) {
    // The old program goes first, so a failed rebuild leaves none at all.
    if (m_Program) glDeleteProgram(m_Program);
    m_Program = 0;
    GLuint vs = Compile(GL_VERTEX_SHADER, name, vertexBody);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, name, fragmentBody) : 0;
    if (!fs) {
        if (vs) glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader alive until its program is deleted, so both handles can be
    // released now, whether or not the link worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error("shader '" + std::string(name) + "' does not link: " + log);
        glDeleteProgram(program);
        return false;
    }
    m_Program = program;
    return true;
}

}  // namespace Platform
