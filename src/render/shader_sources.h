#pragma once
// The GLSL sources of the renderer's programs, without a #version line: ShaderProgram::build
// puts the build's version (shaderPrefix()) in front of each, so one source serves the
// desktop's GLSL 3.30 and the browser's GLSL ES 3.00.

namespace sawline::shaders {

// Lit meshes, instanced: a directional light, sky and ground ambient, a soft highlight, and
// distance fog toward the sky colour. Unlit instances show their colour as it is. The
// renderer builds these two plain and with "#define TEXTURED 1" in front.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;

// Trails (ribbons) and particles (instanced camera-facing quads), with soft round edges.
extern const char* const kRibbonVertex;
extern const char* const kParticleVertex;
extern const char* const kSoftFragment;

// The sky: a gradient from the horizon (the fog colour) up to a deeper zenith, drawn on the far
// plane where nothing else was drawn. Without its #version line, like the mesh programs.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;

// Overlay and labels: quads over the glyph atlas's distance fields, with an outline and a
// weight (bold text grows its shapes into the distance field).
extern const char* const kQuadVertex;
extern const char* const kQuadFragment;

}  // namespace sawline::shaders
