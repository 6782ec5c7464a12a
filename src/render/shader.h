#pragma once
// A linked GLSL program, owned.

#include <memory>
#include <string>

#include "render/gl.h"

namespace sawline {

class ShaderProgram {
  public:
    // Compiles and links; null with `error` naming the stage and the driver's message.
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
