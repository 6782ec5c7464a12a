/*
 * Builds a GLSL program from two sources: each is compiled behind the shared prefix, then both are
 * linked and the program id goes to an owning object. A compile or link failure deletes the GL
 * objects made so far, puts a message in the caller's string and returns null. Building and
 * destroying both need a current GL context.
 */
#include "render/shader.h"

#include <cstring>
#include <vector>

namespace sawline {

const char* shaderPrefix() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n";
#else
    return "#version 330 core\n";
#endif
}

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    // At least one zeroed char, so that text.data() is a terminated string even when the driver
    // reports a length of 0.
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program) {
        glGetProgramInfoLog(object, length, nullptr, text.data());
    } else {
        glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

GLuint compile(GLenum stage, const char* source, std::string& error) {
    // GLSL accepts #version only ahead of all other code, so a second one behind the prefix would
    // fail with a driver message that hides the cause. Only the very first characters of the
    // source are looked at.
    if (std::strncmp(source, "#version", 8) == 0) {
        error = "its source starts with its own #version line (the renderer adds the version)";
        return 0;
    }
    GLuint shader = glCreateShader(stage);
    const char* parts[] = {shaderPrefix(), source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = infoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::build(const char* name, const char* vertexSource,
                                                    const char* fragmentSource,
                                                    std::string& error) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
    if (!vs) {
        error = std::string("the ") + name + " vertex shader does not compile: " + why;
        return nullptr;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string("the ") + name + " fragment shader does not compile: " + why;
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // The shaders are still attached, so GL only marks them here and frees them when the program
    // is deleted; neither path below has to clean them up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = std::string("the ") + name + " shaders do not link: " + infoLog(program, true);
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(program));
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(id_);
}

}  // namespace sawline
