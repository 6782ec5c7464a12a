#pragma once
// Draws one frame of a scene with OpenGL 3.3: the meshes (instanced) against the camera's clear
// colour, trails and particles, world-space labels, then the screen-space overlay. It reads the
// scene and changes nothing in it.
//
// Order within a frame: opaque meshes grouped by mesh; blob shadows on the ground; the sky where
// nothing was drawn; see-through meshes far to near (they
// write depth, so labels behind a near gate panel stay hidden); trails and particles; labels;
// the overlay in hierarchy order. Faces are lit on the side that shows, so a mesh wound either
// way round (the generated spheres, cylinders and capsules are wound opposite to the cube)
// looks right; closed meshes skip the faces turned away (see cullFor), open ones show both.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/camera.h"
#include "platform/scene.h"
#include "render/glyph_atlas.h"
#include "render/viewport.h"

namespace sawline {

struct FrameStats {
    int drawCalls = 0;
    int meshBatches = 0;
    int meshInstances = 0;
    std::uint64_t triangles = 0;
    int particles = 0;
    int overlayImages = 0;
    int overlayTexts = 0;
    int worldLabels = 0;
};

struct FrameView {
    const Scene* scene = nullptr;    // null: the frame is cleared only
    const Camera* camera = nullptr;  // null: no 3D; the overlay still draws
    double gameTime = 0.0;           // for the ages of trail points
    int drawableWidth = 1;
    int drawableHeight = 1;
    Mat4 shake{1.0f};            // camera space to the shaken view (CameraSystem::shakeMatrix)
    Viewport viewport;           // the game's picture inside the drawable
    std::string_view debugLine;  // shown at the top-left when not empty
};

class FrameRenderer {
  public:
    // Needs a current OpenGL 3.3 core context. Null, with `error` set, when a program does not
    // build. The atlas gives the overlay its glyphs and shapes.
    static std::unique_ptr<FrameRenderer> create(std::unique_ptr<GlyphAtlas> atlas,
                                                 std::string& error);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    FrameStats draw(const FrameView& view);

    const GlyphAtlas& atlas() const;

  private:
    struct Impl;
    explicit FrameRenderer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// "renderer | version" of the current context.
std::string glDescription();

}  // namespace sawline
