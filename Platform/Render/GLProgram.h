#pragma once
// A linked GL shader program. Shader bodies are written in the GLSL subset that both OpenGL 3.3
// core and OpenGL ES 3.0 accept (in/out, texture(), layout locations, one fragment output); the
// version line, and the precision line on ES, are put in front here.

#include <string>
#include <string_view>

#include <epoxy/gl.h>

namespace Platform {

class GLProgram {
public:
    GLProgram() = default;
    ~GLProgram();
    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    /// Compiles and links; on failure logs the compiler's words with `name` and answers false.
    bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody);
    bool Valid() const { return m_Program != 0; }
    GLuint id() const { return m_Program; }
    /// Location of a uniform (-1 when the program has none of that name; GL ignores -1).
    GLint Uniform(const char* name) const { return m_Program ? glGetUniformLocation(m_Program, name) : -1; }
    void Use() const { glUseProgram(m_Program); }

private:
    GLuint m_Program = 0;
};

}  // namespace Platform
