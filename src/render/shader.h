#pragma once
// A linked GLSL program, owned.

#include <memory>
#include <string>

#include "render/gl.h"

namespace sawline {

// What every shader source is compiled behind: the GLSL version, GLSL 3.30 core on the desktop
// and GLSL ES 3.00 with default precisions in the browser (WebGL2). One source serves both, so
// shader sources carry no #version line of their own.
const char* shaderPrefix();

class ShaderProgram {
  public:
    // Compiles (each source behind shaderPrefix()) and links; null with `error` naming the
    // stage and the driver's message, or a source that brings its own #version line.
    static std::unique_ptr<ShaderProgram> build(const char* name, const char* vertexSource,
                                                const char* fragmentSource, std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint id() const { return id_; }
    // -1 when the program has no such active uniform.
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

  private:
    explicit ShaderProgram(GLuint id) : id_(id) {}
    GLuint id_;
};

}  // namespace sawline
