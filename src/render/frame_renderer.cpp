/*
 * Draws a frame with OpenGL: 2D geometry is built and the atlas uploaded first, then come opaque
 * meshes, shadows, sky, see-through meshes, trails and particles, world labels and finally the
 * overlay. create builds the shaders and, once they succeed, the buffers and vertex arrays; draw
 * then runs the passes over the state held in Impl. The passes share GL state and lean on what an
 * earlier one puts back, such as depth writes on and culling off. A GL context must be current for
 * creating, drawing and destroying.
 */
#include "render/frame_renderer.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "render/component_kinds.h"
#include "render/draw_list.h"
#include "render/effects_geometry.h"
#include "render/gl.h"
#include "render/mesh_cache.h"
#include "render/overlay_builder.h"
#include "render/procedural_textures.h"
#include "render/quad_batch.h"
#include "render/shader.h"
#include "render/shader_sources.h"
#include "render/text_cache.h"
#include "render/text_layout.h"

namespace sawline {

namespace {

// With a buffer bound, GL reads the pointer argument of attribute and index calls as a byte offset
// into that buffer.
const void* byteOffset(std::size_t offset) {
    return reinterpret_cast<const void*>(offset);
}

// A buffer refilled every frame, grown as needed.
struct StreamBuffer {
    GLuint id = 0;
    std::size_t capacity = 0;

    // Binds the buffer with room for `bytes`, dropping the old storage so the driver need not
    // wait for the last frame's draws.
    void reserve(GLenum target, std::size_t bytes) {
        glBindBuffer(target, id);
        // Doubling keeps regrowth rare: from 1000 bytes a need of 1100 gives 2000, while a need of
        // 5000 is met exactly.
        if (bytes > capacity) capacity = std::max(bytes, capacity * 2);
        // The whole capacity is allocated anew on each call, so earlier contents are gone and the
        // caller must write everything it draws.
        glBufferData(target, static_cast<GLsizeiptr>(std::max<std::size_t>(capacity, 1)), nullptr,
                     GL_STREAM_DRAW);
    }
    void fill(GLenum target, const void* data, std::size_t bytes) {
        reserve(target, bytes);
        if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
};

// The per-instance attributes of the mesh program (locations 3 to 11), read from the instance
// buffer starting at instance `first`.
void pointInstances(std::uint32_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
    // The instanced draw call used here starts at instance 0, so a batch is reached by shifting
    // the pointers: first = 10 starts ten strides into the buffer.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(MeshInstance);
    // A matrix attribute takes one location per column, so the model fills 3 to 6 and the normal
    // matrix 7 to 9.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(base + offsetof(MeshInstance, model) + c * sizeof(Vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                              byteOffset(base + offsetof(MeshInstance, normal) + c * sizeof(Vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(MeshInstance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                          byteOffset(base + offsetof(MeshInstance, emission)));
}

void setMatrix(GLint location, const Mat4& m) {
    // glm stores matrices by column, as GL expects, so no transpose is asked for.
    glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]);
}

}  // namespace

struct FrameRenderer::Impl {
    std::unique_ptr<GlyphAtlas> atlas;
    std::unique_ptr<ShaderProgram> meshPlain, meshTextured, ribbon, particle, quad, sky;

    MeshCache meshes;
    TextureNames textureNames;
    std::vector<GLuint> textures{0};  // by texture id; [0] is white
    // Kept in step with textures: the same id indexes both.
    std::vector<Vec2> uvScales{Vec2(1.0f)};
    StreamBuffer instances;

    GLuint ribbonArray = 0;
    StreamBuffer ribbonVertices;
    GLuint particleArray = 0;
    GLuint particleCorners = 0;
    StreamBuffer particleInstances;
    GLuint quadArray = 0;
    StreamBuffer quadVertices;
    GLuint atlasTexture = 0;
    GLuint skyArray = 0;
    GLuint skyCorners = 0;

    KindMemo kinds;
    SceneRenderers renderers;
    DrawList drawList;
    EffectsGeometry effects;
    TextCache texts;
    const Scene* preparedScene = nullptr;  // the scene the text cache has made room for
    QuadBatch screen;
    QuadBatch world;
    TextLayout debugLayout;

    // Also runs when a shader failed to build and setUp was not reached; the ids are then 0, which
    // the GL delete calls ignore.
    ~Impl() {
        for (GLuint t : textures)
            if (t) glDeleteTextures(1, &t);
        GLuint buffers[] = {instances.id,         ribbonVertices.id, particleCorners,
                            particleInstances.id, quadVertices.id,   skyCorners};
        glDeleteBuffers(6, buffers);
        GLuint arrays[] = {ribbonArray, particleArray, quadArray, skyArray};
        glDeleteVertexArrays(4, arrays);
        glDeleteTextures(1, &atlasTexture);
    }

    // Leaves the new texture bound to the active unit, so a caller that needs another one must
    // bind it afterwards.
    GLuint makeTexture(const TextureImage& image) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        return t;
    }

    // The GL texture of a texture id, made the first time a material names it.
    GLuint texture(int id) {
        // Fills the gaps up to id so that the index stays equal to the id: with entries 0 and 1
        // present, id 4 makes 2, 3 and 4 from names 1, 2 and 3. The entry for id n is name n - 1,
        // because id 0 has no name.
        while (textures.size() <= static_cast<std::size_t>(id)) {
            std::size_t next = textures.size();
            TextureImage image = proceduralTexture(textureNames.names()[next - 1]);
            textures.push_back(makeTexture(image));
            uvScales.push_back(image.uvScale);
        }
        return textures[static_cast<std::size_t>(id)];
    }

    void uploadAtlas() {
        // The dirty rows are a half-open range: 10 to 14 sends 4 full rows, starting 10 * size
        // bytes into the pixels. Equal ends mean there is nothing to send.
        int top = atlas->dirtyTop(), bottom = atlas->dirtyBottom();
        if (top == bottom) return;
        int size = atlas->textureSize();
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        // Rows of one-byte pixels are packed tightly, and the default alignment of 4 would misread
        // a width that is not a multiple of 4.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, size, bottom - top, GL_RED, GL_UNSIGNED_BYTE,
                        atlas->pixels().data() +
                            static_cast<std::size_t>(top) * static_cast<std::size_t>(size));
        atlas->markUploaded();
    }

    void setUp();
    void uploadMeshes(const Mat4& viewProjection, Vec3 eye, Vec3 fog, float farClip);
    void drawMeshes(bool transparent, FrameStats& stats);
    void drawEffects(const Mat4& viewProjection, const Camera& camera, FrameStats& stats);
    void drawShadows(const Mat4& viewProjection, FrameStats& stats);
    void drawSky(const Mat4& viewProjection, Vec3 horizon, FrameStats& stats);
    void drawQuads(const Mat4& projection, std::size_t first, std::size_t count, FrameStats& stats);
};

// Runs once, after the shaders are built; it needs atlas in place for the size and pixels of its
// texture.
void FrameRenderer::Impl::setUp() {
    // Meshes: white at id 0.
    textures[0] = makeTexture(proceduralTexture(""));
    glGenBuffers(1, &instances.id);

    // Ribbons.
    glGenVertexArrays(1, &ribbonArray);
    glGenBuffers(1, &ribbonVertices.id);
    glBindVertexArray(ribbonArray);
    // The attribute pointers below take in the buffer bound at this moment, so the bind has to
    // come first. Refilling later replaces the storage under the same id, which leaves the
    // pointers in the vertex array valid.
    glBindBuffer(GL_ARRAY_BUFFER, ribbonVertices.id);
    auto rs = static_cast<GLsizei>(sizeof(RibbonVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, rs,
                          byteOffset(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, rs, byteOffset(offsetof(RibbonVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, rs,
                          byteOffset(offsetof(RibbonVertex, color)));

    // Particles: one quad's corners, instanced.
    glGenVertexArrays(1, &particleArray);
    glGenBuffers(1, &particleCorners);
    glGenBuffers(1, &particleInstances.id);
    glBindVertexArray(particleArray);
    const float corners[] = {-1, -1, -1, 1, 1, 1, -1, -1, 1, 1, 1, -1};
    glBindBuffer(GL_ARRAY_BUFFER, particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances.id);
    glBufferData(GL_ARRAY_BUFFER, 1, nullptr, GL_STREAM_DRAW);
    particleInstances.capacity = 1;
    auto ps = static_cast<GLsizei>(sizeof(ParticleInstance));
    glEnableVertexAttribArray(1);
    // Four floats starting at center take in size as the fourth, so size has to stay right behind
    // center in ParticleInstance.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, ps,
                          byteOffset(offsetof(ParticleInstance, center)));
    // A divisor of 1 steps the attribute per instance, while the six corners run per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps,
                          byteOffset(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);

    // Quads over the atlas.
    glGenVertexArrays(1, &quadArray);
    glGenBuffers(1, &quadVertices.id);
    glBindVertexArray(quadArray);
    glBindBuffer(GL_ARRAY_BUFFER, quadVertices.id);
    auto qs = static_cast<GLsizei>(sizeof(QuadVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, qs, byteOffset(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, qs, byteOffset(offsetof(QuadVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, qs,
                          byteOffset(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, qs,
                          byteOffset(offsetof(QuadVertex, outlineColor)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, qs, byteOffset(offsetof(QuadVertex, outline)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 1, GL_FLOAT, GL_FALSE, qs, byteOffset(offsetof(QuadVertex, weight)));

    // The sky's screen-covering triangle.
    glGenVertexArrays(1, &skyArray);
    glGenBuffers(1, &skyCorners);
    glBindVertexArray(skyArray);
    // The triangle reaches to 3 on both axes, so its long side passes through (1, 1) and the whole
    // square from -1 to 1 is covered without a seam.
    const float cover[] = {-1, -1, 3, -1, -1, 3};
    glBindBuffer(GL_ARRAY_BUFFER, skyCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof cover, cover, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

    // The atlas.
    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    int size = atlas->textureSize();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas->pixels().data());
    atlas->markUploaded();
    // The atlas has no mipmaps, and GL's default minifying filter would need them before the
    // texture could be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindVertexArray(0);
}

void FrameRenderer::Impl::uploadMeshes(const Mat4& viewProjection, Vec3 eye, Vec3 fog,
                                       float farClip) {
    const auto& list = drawList.instances();
    instances.fill(GL_ARRAY_BUFFER, list.data(), list.size() * sizeof(MeshInstance));
    const Vec3 light = glm::normalize(Vec3(0.35f, 0.85f, -0.45f));
    // The fog ends at the far plane or at 260, whichever is nearer, and begins at 35% of that: a
    // farClip of 1000 gives 91 to 260, a farClip of 100 gives 35 to 100.
    const float fogEnd = std::min(farClip, 260.0f);
    // Uniforms belong to a program, so both variants need the same values.
    for (ShaderProgram* p : {meshPlain.get(), meshTextured.get()}) {
        glUseProgram(p->id());
        setMatrix(p->uniform("uViewProjection"), viewProjection);
        glUniform3f(p->uniform("uLightDirection"), light.x, light.y, light.z);
        glUniform3f(p->uniform("uEye"), eye.x, eye.y, eye.z);
        glUniform3f(p->uniform("uFogColor"), fog.x, fog.y, fog.z);
        glUniform2f(p->uniform("uFogRange"), fogEnd * 0.35f, fogEnd);
        glUniform1i(p->uniform("uTexture"), 0);
    }
}

void FrameRenderer::Impl::drawMeshes(bool transparent, FrameStats& stats) {
    glEnable(GL_DEPTH_TEST);
    // See-through meshes write depth too, so effects and labels drawn later are hidden behind
    // them; the far-to-near order lets nearer ones still pass the test.
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    if (transparent) {
        glEnable(GL_BLEND);
        // Colour mixes by the source alpha, but alpha itself adds up with a factor of one, so an
        // opaque target stays opaque: 0.3 + 1 * 0.7 = 1.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glActiveTexture(GL_TEXTURE0);
    // Handed to the mesh cache. Enabling and divisors are recorded in whichever vertex array is
    // bound when it runs; the pointers themselves are set per batch below.
    auto bindInstances = [&] {
        glBindBuffer(GL_ARRAY_BUFFER, instances.id);
        for (GLuint a = 3; a <= 11; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    };
    const ShaderProgram* bound = nullptr;
    for (const MeshBatch& b : drawList.batches()) {
        if (b.transparent != transparent) continue;
        GpuMesh& g = meshes.get(*b.mesh, bindInstances);
        if (static_cast<std::size_t>(b.submesh) >= g.submeshes.size()) continue;
        const GpuMesh::Range range = g.submeshes[static_cast<std::size_t>(b.submesh)];
        if (range.count == 0) continue;
        const ShaderProgram* program = b.texture ? meshTextured.get() : meshPlain.get();
        if (program != bound) {
            glUseProgram(program->id());
            bound = program;
        }
        if (b.texture) {
            // Looking up the texture comes before its scale is read, because the lookup is what
            // adds the uvScales entry of a new id.
            glBindTexture(GL_TEXTURE_2D, texture(b.texture));
            Vec2 scale = uvScales[static_cast<std::size_t>(b.texture)];
            glUniform2f(program->uniform("uUvScale"), scale.x, scale.y);
        }
        // A mirrored instance turns its winding around, so the front is the other way too.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        if (g.cull == FaceCull::none) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(g.cull == FaceCull::back ? GL_BACK : GL_FRONT);
        }
        glBindVertexArray(g.vertexArray);
        // Binding a vertex array does not bring back the array buffer, and the pointers latch the
        // one bound now, so this must precede pointInstances.
        glBindBuffer(GL_ARRAY_BUFFER, instances.id);
        pointInstances(b.first);
        // range.offset counts indices, so 36 becomes 144 bytes.
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                byteOffset(range.offset * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(b.count));
        ++stats.drawCalls;
        ++stats.meshBatches;
        stats.meshInstances += static_cast<int>(b.count);
        stats.triangles += static_cast<std::uint64_t>(range.count / 3) * b.count;
    }
    // The passes that follow do not set the winding or culling themselves; with culling left on,
    // their flat quads could vanish.
    glFrontFace(GL_CW);
    glDisable(GL_CULL_FACE);
}

void FrameRenderer::Impl::drawEffects(const Mat4& viewProjection, const Camera& camera,
                                      FrameStats& stats) {
    if (effects.ribbons.empty() && effects.particles.empty()) return;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written: meshes hide the effects, yet overlapping soft edges do not
    // cut holes in one another.
    glDepthMask(GL_FALSE);
    if (!effects.ribbons.empty()) {
        glUseProgram(ribbon->id());
        setMatrix(ribbon->uniform("uViewProjection"), viewProjection);
        glBindVertexArray(ribbonArray);
        ribbonVertices.fill(GL_ARRAY_BUFFER, effects.ribbons.data(),
                            effects.ribbons.size() * sizeof(RibbonVertex));
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(effects.ribbons.size()));
        ++stats.drawCalls;
    }
    if (!effects.particles.empty()) {
        glUseProgram(particle->id());
        setMatrix(particle->uniform("uViewProjection"), viewProjection);
        Vec3 right = camera.transform().right();
        Vec3 up = camera.transform().up();
        glUniform3f(particle->uniform("uCameraRight"), right.x, right.y, right.z);
        glUniform3f(particle->uniform("uCameraUp"), up.x, up.y, up.z);
        glBindVertexArray(particleArray);
        particleInstances.fill(GL_ARRAY_BUFFER, effects.particles.data(),
                               effects.particles.size() * sizeof(ParticleInstance));
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(effects.particles.size()));
        ++stats.drawCalls;
        stats.particles += static_cast<int>(effects.particles.size());
    }
    glDepthMask(GL_TRUE);
}

// Shadows are particles lying in the ground's plane, darkening what is under them.
void FrameRenderer::Impl::drawShadows(const Mat4& viewProjection, FrameStats& stats) {
    if (effects.shadows.empty()) return;
    glEnable(GL_BLEND);
    // The target's alpha is left as it is; shadows change the colour alone.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glUseProgram(particle->id());
    setMatrix(particle->uniform("uViewProjection"), viewProjection);
    // Taking world x and z for the quad's axes lays it flat, with the same program that makes
    // particles face the camera.
    glUniform3f(particle->uniform("uCameraRight"), 1.0f, 0.0f, 0.0f);
    glUniform3f(particle->uniform("uCameraUp"), 0.0f, 0.0f, 1.0f);
    glBindVertexArray(particleArray);
    // Shares the buffer with the particles drawn later; refilling takes new storage, so the
    // shadows already submitted keep their data.
    particleInstances.fill(GL_ARRAY_BUFFER, effects.shadows.data(),
                           effects.shadows.size() * sizeof(ParticleInstance));
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(effects.shadows.size()));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
}

// After the opaque meshes, so that only the pixels they left empty are shaded.
void FrameRenderer::Impl::drawSky(const Mat4& viewProjection, Vec3 horizon, FrameStats& stats) {
    const Vec3 zenith = horizon * Vec3(0.55f, 0.68f, 0.9f);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    // Depth is cleared to 1 by default, the far plane, and a less-than test would reject a sky
    // drawn at exactly that depth.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(sky->id());
    setMatrix(sky->uniform("uInverseViewProjection"), glm::inverse(viewProjection));
    glUniform3f(sky->uniform("uHorizon"), horizon.x, horizon.y, horizon.z);
    glUniform3f(sky->uniform("uZenith"), zenith.x, zenith.y, zenith.z);
    glBindVertexArray(skyArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

// first and count are vertices in the shared quad buffer, which must be filled before. Depth
// testing is left to the caller, as labels need it and the overlay does not.
void FrameRenderer::Impl::drawQuads(const Mat4& projection, std::size_t first, std::size_t count,
                                    FrameStats& stats) {
    if (count == 0) return;
    glUseProgram(quad->id());
    setMatrix(quad->uniform("uProjection"), projection);
    glUniform1i(quad->uniform("uAtlas"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glBindVertexArray(quadArray);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(count));
    ++stats.drawCalls;
}

// Returns null when a shader does not build, with error handed to that build; the half-made Impl
// then cleans up after itself. A null atlas is replaced by the one shapesOnly makes.
std::unique_ptr<FrameRenderer> FrameRenderer::create(std::unique_ptr<GlyphAtlas> atlas,
                                                     std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->atlas = atlas ? std::move(atlas) : GlyphAtlas::shapesOnly();
    // Room for a busy frame's trails and particles, so that drawing does not allocate.
    impl->effects.ribbons.reserve(8192);
    impl->effects.particles.reserve(2048);
    const std::string textured = "#define TEXTURED 1\n";
    // The strings are named locals because the table below keeps bare pointers into them until the
    // loop ends.
    const std::string texturedVertex = textured + shaders::kMeshVertex;
    const std::string texturedFragment = textured + shaders::kMeshFragment;
    struct Source {
        std::unique_ptr<ShaderProgram>& program;
        const char* name;
        const char* vertex;
        const char* fragment;
    };
    const Source sources[] = {
        {impl->meshPlain, "mesh", shaders::kMeshVertex, shaders::kMeshFragment},
        {impl->meshTextured, "textured mesh", texturedVertex.c_str(), texturedFragment.c_str()},
        {impl->ribbon, "trail", shaders::kRibbonVertex, shaders::kSoftFragment},
        {impl->particle, "particle", shaders::kParticleVertex, shaders::kSoftFragment},
        {impl->quad, "overlay", shaders::kQuadVertex, shaders::kQuadFragment},
        {impl->sky, "sky", shaders::kSkyVertex, shaders::kSkyFragment},
    };
    for (const Source& s : sources) {
        s.program = ShaderProgram::build(s.name, s.vertex, s.fragment, error);
        if (!s.program) return nullptr;
    }
    impl->setUp();
    return std::unique_ptr<FrameRenderer>(new FrameRenderer(std::move(impl)));
}

FrameRenderer::FrameRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is a complete type, as unique_ptr needs to delete it.
FrameRenderer::~FrameRenderer() = default;

const GlyphAtlas& FrameRenderer::atlas() const {
    return *impl_->atlas;
}

FrameStats FrameRenderer::draw(const FrameView& view) {
    Impl& r = *impl_;
    FrameStats stats;
    const Viewport& vp = view.viewport;

    // The sky's horizon is the camera's clear colour, and the distance fades into it. Its
    // gradient is drawn after the opaque meshes, only where they left the far plane showing
    // (over the whole picture it would cost the software rasteriser about 2 ms a frame at
    // 720 x 1280). Bars around the picture are near black.
    const Vec3 bars{0.02f, 0.02f, 0.03f};
    const Vec3 sky =
        view.camera ? glm::clamp(Vec3(view.camera->clearColor), Vec3(0.0f), Vec3(1.0f)) : bars;
    // When the picture fills the window one clear does; otherwise the first paints the bars and a
    // second, cut by the scissor, paints the picture.
    const bool whole = vp.x == 0 && vp.y == 0 && vp.width == view.drawableWidth &&
                       vp.height == view.drawableHeight;
    // Clears obey the scissor and the depth mask, so both are reset before the full clear.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, view.drawableWidth, view.drawableHeight);
    glDepthMask(GL_TRUE);
    Vec3 first = whole ? sky : bars;
    glClearColor(first.x, first.y, first.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(vp.x, vp.y, vp.width, vp.height);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp.x, vp.y, vp.width, vp.height);
    if (!whole) {
        glClearColor(sky.x, sky.y, sky.z, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (!view.scene) {
        glDisable(GL_SCISSOR_TEST);
        return stats;
    }

    // The 2D geometry first: laying labels out may add glyphs that the atlas must upload.
    if (r.atlas->full()) r.atlas->clearGlyphs();
    if (view.scene != r.preparedScene) {
        r.texts.prepare(*view.scene);
        r.renderers.reserveFor(*view.scene, r.kinds);
        r.preparedScene = view.scene;
    }
    OverlayCounts counts = buildOverlay(*view.scene, *r.atlas, r.texts, r.kinds, r.screen, r.world);
    stats.overlayImages = counts.images;
    stats.overlayTexts = counts.texts;
    stats.worldLabels = counts.worldLabels;
    if (!view.debugLine.empty()) {
        // Text is 22 pixels high for a 1280-pixel picture and scales with it, so 640 gives 11.
        float px = static_cast<float>(vp.height) / 1280.0f * 22.0f;
        Vec2 box{static_cast<float>(vp.width) - 16.0f, px * 1.4f};
        layoutText(*r.atlas, view.debugLine, px, box, TextAlignment::upperLeft, r.debugLayout);
        QuadStyle style{Vec4(1.0f, 1.0f, 0.6f, 1.0f), Vec4(0.0f, 0.0f, 0.0f, 0.85f), 0.25f};
        // The origin is the bottom left with y upward, so the box is placed down from the height,
        // 8 pixels clear of the top edge.
        r.screen.setTransform(glm::translate(
            Mat4(1.0f), Vec3(8.0f, static_cast<float>(vp.height) - 8.0f - box.y, 0.0f)));
        for (const GlyphQuad& q : r.debugLayout.quads)
            r.screen.rect(q.min, q.max, q.uv0, q.uv1, style);
    }
    // This comes after the last layout, the debug line, and before the first quads are drawn, so
    // new glyphs are in the texture.
    r.uploadAtlas();
    // Labels and overlay share one buffer: labels first, then the overlay.
    const std::vector<QuadVertex>& labels = r.world.vertices();
    const std::vector<QuadVertex>& overlay = r.screen.vertices();
    // One reserve serves both parts, then two partial writes follow; a second fill would throw the
    // labels away. With 600 label vertices the overlay starts at vertex 600, the same split the
    // two drawQuads calls use.
    r.quadVertices.reserve(GL_ARRAY_BUFFER, (labels.size() + overlay.size()) * sizeof(QuadVertex));
    if (!labels.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0,
                        static_cast<GLsizeiptr>(labels.size() * sizeof(QuadVertex)), labels.data());
    if (!overlay.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(labels.size() * sizeof(QuadVertex)),
                        static_cast<GLsizeiptr>(overlay.size() * sizeof(QuadVertex)),
                        overlay.data());

    if (view.camera) {
        const Camera& camera = *view.camera;
        float aspect = static_cast<float>(vp.width) / static_cast<float>(std::max(vp.height, 1));
        // Shake sits between projection and view, so it moves things in camera space; eye, and
        // with it the sorting by distance, does not follow it.
        Mat4 viewProjection = camera.projectionMatrix(aspect) * view.shake * camera.viewMatrix();
        Vec3 eye = camera.transform().position();

        // The batches point at the filters of the renderers gathered here, so the scene must not
        // change until the last mesh pass is done.
        r.renderers.collect(*view.scene, r.kinds);
        r.drawList.build(r.renderers.meshes, eye, r.textureNames, r.kinds);
        r.uploadMeshes(viewProjection, eye, sky, camera.farClip);
        r.drawMeshes(false, stats);
        appendShadows(r.renderers.shadows, r.effects.shadows);
        r.drawShadows(viewProjection, stats);
        r.drawSky(viewProjection, sky, stats);

        // Blended meshes need the sky already behind them; as they write depth, a later sky would
        // be kept out there.
        r.drawMeshes(true, stats);
        buildEffects(r.renderers.trails, r.renderers.particles, eye, view.gameTime, r.effects);
        r.drawEffects(viewProjection, camera, stats);

        // Labels are hidden by nearer meshes but do not hide one another.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        r.drawQuads(viewProjection, 0, labels.size(), stats);
        glDepthMask(GL_TRUE);
    }

    glDisable(GL_DEPTH_TEST);
    Mat4 ortho = glm::ortho(0.0f, static_cast<float>(vp.width), 0.0f, static_cast<float>(vp.height),
                            -10000.0f, 10000.0f);
    r.drawQuads(ortho, labels.size(), overlay.size(), stats);

    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    r.meshes.collect();
    return stats;
}

std::string glDescription() {
    auto text = [](GLenum name) {
        const GLubyte* s = glGetString(name);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("unknown");
    };
    return text(GL_RENDERER) + " | " + text(GL_VERSION);
}

}  // namespace sawline
