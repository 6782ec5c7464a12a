#pragma once
// OpenGL 3.3 core entry points. libOpenGL (GLVND) exports every core function and dispatches
// to the current context, GLX or EGL alike, so the renderer needs no loader.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
