#pragma once
// The OpenGL entry points the renderer calls, per build. The desktop has OpenGL 3.3 core:
// libOpenGL (GLVND) exports every core function and dispatches to the current context, GLX or
// EGL alike, so no loader is needed. The browser has WebGL2, which is OpenGL ES 3.0, and every
// call the renderer makes is in both.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
