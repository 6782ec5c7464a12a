// What the renderer collects from a scene: instanced mesh batches, trail ribbons, particles,
// the overlay in hierarchy order and world-space labels.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/window_game.h"
#include "platform/particles.h"
#include "platform/trail.h"
#include "platform/ui.h"
#include "render/draw_list.h"
#include "render/effects_geometry.h"
#include "render/mesh_cache.h"
#include "render/overlay_builder.h"
#include "roadgen/road_mesh_creator.h"
#include "roadgen/road_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

// Builds the scene description of one cube object. The filter comes first and the renderer second,
// an order the tests rely on when they change components by index. The keys of extra are written
// last, so they can add fields such as scale and would also replace the ones set here.
json cube(const std::string& name, json position, json material, json extra = json::object()) {
    json o = {{"name", name},
              {"position", std::move(position)},
              {"components",
               {{{"type", "MeshFilter"}, {"mesh", "cube"}},
                {{"type", "MeshRenderer"}, {"materials", {std::move(material)}}}}}};
    for (auto& [k, v] : extra.items())
        o[k] = v;
    return o;
}

// Colour travels with each instance and so doesn't split a batch; mesh, emission and the remaining
// material settings are the same for all the cubes. They stand in a grid of 20 columns and 25
// rows, with the colours taking turns by i % 3.
TEST(DrawList, FiveHundredCubesOfThreeColoursAreOneBatch) {
    json cubes = json::array();
    const json colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 500; ++i)
        cubes.push_back(cube("C" + std::to_string(i), {i % 20, 0, i / 20},
                             {{"color", colours[i % 3]}, {"emission", {0.1, 0, 0}}}));
    TestWorld world(json{{"objects", {{{"name", "Grid"}, {"children", cubes}}}}});
    DrawList list;
    TextureNames textures;
    list.build(world.scene(), Vec3(0.0f, 10.0f, -10.0f), textures);
    ASSERT_EQ(list.batches().size(), 1u);
    EXPECT_EQ(list.batches()[0].count, 500u);
    ASSERT_EQ(list.instances().size(), 500u);
    int red = 0;
    for (const MeshInstance& i : list.instances())
        red += i.color == Vec4(1, 0, 0, 1);
    // Red falls on i = 0, 3, ... 498, which is 498 / 3 + 1 = 167 cubes.
    EXPECT_EQ(red, 167);
    // The instance carries the object's world matrix.
    EXPECT_EQ(Vec3(list.instances()[0].model[3]), Vec3(0.0f));
}

// Three of the eight objects must not be collected: one is inactive, one has its renderer disabled
// and one has a filter without a mesh. The five others make four batches, because a negative
// scale, a texture and an alpha below 1 each ask for a separate draw.
TEST(DrawList, LeavesOutWhatIsNotShownAndSortsSeeThroughFarToNear) {
    json hidden = cube("Hidden", {0, 0, 0}, {{"color", {1, 1, 1}}});
    hidden["active"] = false;
    json off = cube("Off", {0, 0, 0}, {{"color", {1, 1, 1}}});
    // Component 1 is the MeshRenderer, so the object itself stays active.
    off["components"][1]["enabled"] = false;
    json empty = {{"name", "NoMesh"},
                  {"components", {{{"type", "MeshFilter"}}, {{"type", "MeshRenderer"}}}}};
    // A negative scale on one axis reverses the winding of the triangles on screen. Drawn in the
    // same batch as the plain cubes, this one would have the wrong side culled.
    json mirrored = cube("Mirrored", {0, 0, 5}, {{"color", {1, 1, 1}}}, {{"scale", {-1, 1, 1}}});
    TestWorld world(
        json{{"objects",
              {hidden, off, empty, mirrored, cube("Near", {0, 0, 2}, {{"color", {1, 0, 0, 0.5}}}),
               cube("Far", {0, 0, 40}, {{"color", {0, 0, 1, 0.5}}}),
               cube("Road", {0, 0, 10}, {{"color", {1, 1, 1}}, {"texture", "road_stripes"}}),
               cube("Solid", {0, 0, 20}, {{"color", {1, 1, 1}}})}}});
    DrawList list;
    TextureNames textures;
    list.build(world.scene(), Vec3(0.0f), textures);
    const auto& b = list.batches();
    // Mirrored, plain and textured, then the two see-through ones, far to near, in one run.
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(list.instances().size(), 5u);
    int opaque = 0;
    // The first three batches must be the opaque ones, since blended surfaces have to be drawn
    // over finished ones. Their order among themselves is left open, hence the searches with
    // any_of.
    for (std::size_t i = 0; i < 3; ++i)
        opaque += !b[i].transparent;
    EXPECT_EQ(opaque, 3);
    EXPECT_TRUE(
        std::any_of(b.begin(), b.begin() + 3, [](const MeshBatch& m) { return m.mirrored; }));
    // Names are numbered from 1: road_stripes is the first name in the list and its batch carries
    // 1.
    EXPECT_TRUE(
        std::any_of(b.begin(), b.begin() + 3, [](const MeshBatch& m) { return m.texture == 1; }));
    ASSERT_TRUE(b[3].transparent);
    ASSERT_EQ(b[3].count, 2u);
    // The eye is at the origin, so the blue cube at z = 40 comes before the red one at z = 2,
    // although the scene lists them the other way round. Blending needs that order inside the
    // batch too.
    EXPECT_EQ(list.instances()[b[3].first].color, Vec4(0, 0, 1, 0.5));  // far first
    EXPECT_EQ(list.instances()[b[3].first + 1].color, Vec4(1, 0, 0, 0.5));
    EXPECT_EQ(textures.names(), std::vector<std::string>{"road_stripes"});
}

// The mesh the road tool builds along a road that turns through a quarter circle: a closed
// slab that fills little of its bounds.
std::shared_ptr<Mesh> curvedRoadMesh() {
    TestWorld world(
        test::roadScene({test::roadPath({{"anchors", {{0, 0, 0}, {0, 0, 60}, {60, 0, 60}}}}),
                         test::meshCreator({{"thickness", 0.5}, {"roadWidth", 5}})}));
    // The mesh exists only once the tool has run, so this must come before it is read. The shared
    // pointer returned afterwards keeps the mesh alive when the world is destroyed at the end of
    // the function.
    test::invokeOrFail(world, "RoadMeshCreator", "TriggerUpdate");
    return world.get<RoadMeshCreator>("/Road")->mesh;
}

// cullFor works out the hidden side from the mesh itself, as the built-in shapes aren't all wound
// the same way: the cube and the road cull their back faces, the sphere, cylinder and capsule
// their front faces. The plane is open and can be seen from both sides, so nothing may be culled.
TEST(FaceCulling, ClosedMeshesSkipTheirHiddenSideWhicheverWayTheyAreWound) {
    struct Case {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        FaceCull expected;
    } cases[] = {
        {"cube", Mesh::cube(), FaceCull::back},
        {"sphere", Mesh::sphere(), FaceCull::front},
        {"cylinder", Mesh::cylinder(), FaceCull::front},
        {"capsule", Mesh::capsule(), FaceCull::front},
        {"plane", Mesh::plane(), FaceCull::none},
        {"road", curvedRoadMesh(), FaceCull::back},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cullFor(*c.mesh), c.expected) << c.name;
    // The cube wound the other way round culls the other side.
    auto flipped = Mesh::cube();
    std::vector<std::uint32_t> t = flipped->triangles(0);
    // Swapping two corners of a triangle reverses its winding and leaves its shape alone. The
    // indices are changed in a local copy, so they have to be set on the mesh again.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
        std::swap(t[i + 1], t[i + 2]);
    flipped->setTriangles(t);
    EXPECT_EQ(cullFor(*flipped), FaceCull::front);
}

// The saw moves one unit along z per frame, and a minimum distance of 0 lets the trail take a
// point whenever it moves. The width runs from 0.4 at the newest end to 0 at the age of one
// second.
TEST(Effects, TrailRibbonFacesTheCameraAndNarrowsWithAge) {
    TestWorld world(json{{"objects",
                          {{{"name", "Saw"},
                            {"components",
                             {{{"type", "TrailRenderer"},
                               {"time", 1.0},
                               {"startWidth", 0.4},
                               {"endWidth", 0.0},
                               {"minVertexDistance", 0.0}}}}}}}});
    Object* saw = world.find("/Saw");
    for (int i = 0; i < 10; ++i) {
        saw->transform().setPosition({0.0f, 0.0f, static_cast<float>(i)});
        world.frames(1);
    }
    auto* trail = saw->get<TrailRenderer>();
    ASSERT_GE(trail->points().size(), 5u);
    std::vector<RibbonVertex> ribbon;
    // The ribbon spreads at right angles to both its own direction and the line of sight. With the
    // trail along z and the eye above it along y, that leaves x, which is what the loop below
    // checks.
    const Vec3 eye{0.0f, 20.0f, 4.5f};  // straight above the trail
    appendTrail(*trail, eye, world.rt().clock().timePrecise(), ribbon);
    ASSERT_FALSE(ribbon.empty());
    ASSERT_EQ(ribbon.size() % 6, 0u);
    // Seen from above, the ribbon spreads across x, flat in y.
    float newest = 0.0f, oldest = 1e9f;
    // Each segment is two triangles, six vertices, whose first two are the two sides of one edge.
    // Their distance is the ribbon's width at that point.
    for (std::size_t i = 0; i + 1 < ribbon.size(); i += 6) {
        Vec3 across = ribbon[i + 1].position - ribbon[i].position;  // one edge's two sides
        EXPECT_NEAR(across.y, 0.0f, 1e-4f);
        EXPECT_NEAR(across.z, 0.0f, 1e-4f);
        // The two variables keep the narrowest and the widest edge, so the check doesn't depend on
        // the order in which the segments are written.
        oldest = std::min(oldest, glm::length(across));
        newest = std::max(newest, glm::length(across));
    }
    EXPECT_NEAR(newest, 0.4f, 0.05f);
    EXPECT_LT(oldest, newest);
}

// With no speed and no radius the four particles stay at the origin of their object's space. Their
// centres must therefore come out at the object's position (5, 0, 0); left untransformed they
// would be at (0, 0, 0). The rotation must not move them, since they sit on its axis.
TEST(Effects, LocalParticlesFollowTheirObject) {
    TestWorld world(json{{"objects",
                          {{{"name", "Sparks"},
                            {"position", {5, 0, 0}},
                            {"rotation", {0, 90, 0}},
                            {"components",
                             {{{"type", "ParticleSystem"},
                               {"burstCount", 4},
                               {"startSpeed", 0.0},
                               {"radius", 0.0},
                               {"simulationSpace", "local"},
                               {"material", {{"color", {1, 0.5, 0}}}}}}}}}}});
    world.frames(2);
    EffectsGeometry fx;
    buildEffects(world.scene(), Vec3(0.0f), world.rt().clock().timePrecise(), fx);
    ASSERT_EQ(fx.particles.size(), 4u);
    for (const ParticleInstance& p : fx.particles) {
        EXPECT_NEAR(glm::distance(p.center, Vec3(5, 0, 0)), 0.0f, 1e-4f);
        EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    }
}

// Builds the scene description of one UI element. The outer braces make c an array holding the
// RectTransform, to which the other components are then appended, so the RectTransform comes
// first.
json rect(const std::string& name, json position, json size, json components,
          json children = json::array()) {
    json c = {{{"type", "RectTransform"}, {"size", std::move(size)}}};
    for (auto& comp : components)
        c.push_back(comp);
    return {{"name", name},
            {"position", std::move(position)},
            {"components", c},
            {"children", std::move(children)}};
}

// Each test gets a fresh fixture with its own atlas, cache and batches. Calling build again within
// a test starts the two batches over while the text cache is kept, so vertices must be read before
// the next build.
class Overlay : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        atlas = GlyphAtlas::load(kDefaultFont, error);
        // A fatal failure in SetUp keeps the test body from running, so build can dereference the
        // atlas.
        ASSERT_TRUE(atlas) << error;
    }
    OverlayCounts build(TestWorld& world) {
        return buildOverlay(world.scene(), *atlas, cache, kinds, screen, worldLabels);
    }
    std::unique_ptr<GlyphAtlas> atlas;
    TextCache cache;
    KindMemo kinds;
    QuadBatch screen, worldLabels;
};

TEST_F(Overlay, DrawsInHierarchyOrderAndDimsButtonsThatCannotBePressed) {
    json back = rect("Back", {0, 0, 0}, {100, 100}, {{{"type", "Image"}, {"color", {1, 0, 0}}}});
    json front = rect("Front", {0, 0, 0}, {100, 100}, {{{"type", "Image"}, {"color", {0, 0, 1}}}});
    json shop = rect(
        "Shop", {0, -400, 0}, {200, 200},
        {{{"type", "Image"}, {"color", {1, 1, 1}}}, {{"type", "Button"}, {"interactable", false}}},
        {rect("Price", {0, 0, 0}, {190, 70}, {{{"type", "Text"}, {"text", "300"}}})});
    json hiddenImage = rect("Label", {0, 300, 0}, {200, 80},
                            {{{"type", "Image"}, {"enabled", false}},
                             {{"type", "Text"}, {"text", "A"}, {"color", {1, 1, 0}}}});
    json off = rect("Off", {0, 0, 0}, {100, 100}, {{{"type", "Image"}}});
    off["active"] = false;
    TestWorld world(json{{"objects",
                          {{{"name", "UI"},
                            {"components", {{{"type", "Canvas"}}}},
                            {"children", {back, front, shop, hiddenImage, off}}}}}});
    world.frames(1);
    OverlayCounts counts = build(world);
    // Back, Front and Shop are the images. Label's image is disabled, but its text still counts,
    // along with Price: disabling a component hides neither the object's other components nor its
    // children. Off is inactive and adds nothing.
    EXPECT_EQ(counts.images, 3);
    EXPECT_EQ(counts.texts, 2);
    EXPECT_TRUE(worldLabels.empty());
    const auto& v = screen.vertices();
    ASSERT_GE(v.size(), 12u);
    EXPECT_EQ(v.front().color, packColor({1, 0, 0, 1}));  // the first child first
    // A plain image takes six vertices, so index 6 is the first vertex of the second image. Later
    // siblings come later in the batch and cover earlier ones.
    EXPECT_EQ(v[6].color, packColor({0, 0, 1, 1}));
    // Centred on the screen: the canvas stands at its middle.
    EXPECT_NEAR(v.front().position.x, 310.0f, 0.01f);
    EXPECT_NEAR(v.front().position.y, 590.0f, 0.01f);
    // The shop button and its price are dimmed.
    std::uint32_t dimmedWhite = packColor(kDimmedTint);
    EXPECT_TRUE(std::any_of(v.begin(), v.end(),
                            [&](const QuadVertex& q) { return q.color == dimmedWhite; }));
    // Dimming has to replace the full colour, not be drawn on top of it. The other images are red
    // and blue and the label's text is yellow, so pure white could come only from the shop and its
    // price.
    EXPECT_FALSE(std::any_of(v.begin(), v.end(), [&](const QuadVertex& q) {
        return q.color == packColor({1, 1, 1, 1});
    }));

    // A disabled canvas shows nothing, and its texts do not become world labels.
    world.find("/UI")->get<Canvas>()->setEnabled(false);
    // Both batches held nothing but this canvas's elements, so finding them empty also shows that
    // build discards the previous contents.
    counts = build(world);
    EXPECT_TRUE(screen.empty());
    EXPECT_TRUE(worldLabels.empty());
}

// Without a canvas above it, a text is placed by its object's world transform and goes into the
// worldLabels batch, leaving the screen batch empty.
TEST_F(Overlay, TextOutsideAnyCanvasIsALabelInItsObjectsPlane) {
    TestWorld world(json{{"objects",
                          {{{"name", "Gate"},
                            {"position", {2, 1, 30}},
                            {"scale", {2, 2, 2}},
                            {"children",
                             {rect("Value", {0, 0, -0.5}, {300, 140},
                                   {{{"type", "Text"}, {"text", "+6"}, {"fontSize", 100}}})}}}}}});
    OverlayCounts counts = build(world);
    EXPECT_EQ(counts.worldLabels, 1);
    EXPECT_TRUE(screen.empty());
    const auto& v = worldLabels.vertices();
    ASSERT_FALSE(v.empty());
    Vec3 lo{1e9f}, hi{-1e9f};
    for (const QuadVertex& q : v) {
        lo = glm::min(lo, q.position);
        hi = glm::max(hi, q.position);
    }
    // In the plane z = 30 - 1 (the child's -0.5 at scale 2), inside the 300 x 140 px box at
    // 0.01 units per pixel times the scale of 2, around the gate's position.
    EXPECT_NEAR(lo.z, 29.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 29.0f, 1e-4f);
    // The box is 300 * 0.01 * 2 = 6 units wide, so it reaches 3 units to either side of the gate's
    // x = 2.
    EXPECT_GT(lo.x, 2.0f - 3.0f);
    EXPECT_LT(hi.x, 2.0f + 3.0f);
    // The glyphs of a 100 px font at scale 2 stand about 1.4 units tall.
    EXPECT_GT(hi.y - lo.y, 1.0f);
    // The upper limit is the height of the box, 140 * 0.01 * 2 = 2.8 units.
    EXPECT_LT(hi.y - lo.y, 2.8f);
    EXPECT_NEAR((lo.x + hi.x) / 2, 2.0f, 0.3f);
}

// A meter standing in the level: its bar is drawn in its plane, filled as far as it says.
TEST_F(Overlay, ImageOutsideAnyCanvasIsDrawnInItsPlaneAsFarAsItIsFilled) {
    TestWorld world(json{
        {"objects",
         {{{"name", "Meter"},
           {"position", {0, 4, 12}},
           {"children",
            {rect("Fill", {0, 0, 0}, {200, 40},
                  {{{"type", "Image"}, {"fillMethod", "horizontal"}, {"fillAmount", 0.5}}})}}}}}});
    OverlayCounts counts = build(world);
    // Images and texts in the world are counted separately but share the worldLabels batch, which
    // is why the vertices are read from there below.
    EXPECT_EQ(counts.worldImages, 1);
    EXPECT_TRUE(screen.empty());
    Vec3 lo{1e9f}, hi{-1e9f};
    for (const QuadVertex& q : worldLabels.vertices()) {
        lo = glm::min(lo, q.position);
        hi = glm::max(hi, q.position);
    }
    // 200 x 40 px at 0.01 units per pixel, the left half of it.
    EXPECT_NEAR(lo.x, -1.0f, 1e-3f);
    EXPECT_NEAR(hi.x, 0.0f, 1e-3f);
    EXPECT_NEAR(lo.y, 3.8f, 1e-3f);
    EXPECT_NEAR(hi.y, 4.2f, 1e-3f);
    EXPECT_NEAR(lo.z, 12.0f, 1e-4f);
    EXPECT_NEAR(hi.z, 12.0f, 1e-4f);
}

// Both screens have the same shape, so the one of double width must show the same picture at
// double scale: the caption's ink has to be twice as tall.
TEST_F(Overlay, FontSizesFollowTheCanvasScale) {
    auto inkHeight = [&](Vec2 screenSize) {
        TestWorld world(json{{"objects",
                              {{{"name", "UI"},
                                {"components", {{{"type", "Canvas"}}}},
                                {"children",
                                 {rect("Caption", {0, 560, 0}, {400, 80},
                                       {{{"type", "Text"},
                                         {"text", "\xE5\x85\xB3\xE5\x8D\xA1 1"},
                                         {"fontSize", 56}}})}}}}}});
        world.rt().input().setScreenSize(screenSize);
        // The new screen size reaches the canvas during a frame, so one has to run between setting
        // the size and building.
        world.frames(1);
        build(world);
        float lo = 1e9f, hi = -1e9f;
        // The caption is the only element in this scene, so the extent of all the vertices is its
        // own.
        for (const QuadVertex& q : screen.vertices()) {
            lo = std::min(lo, q.position.y);
            hi = std::max(hi, q.position.y);
        }
        return std::pair(lo, hi);
    };
    auto [lo1, hi1] = inkHeight({720, 1280});
    auto [lo2, hi2] = inkHeight({1440, 2560});
    EXPECT_NEAR(hi2 - lo2, 2.0f * (hi1 - lo1), 1.0f);
    // The caption is 560 above the middle of a screen 1280 high, at y = 640 + 560 = 1200, and its
    // box of 80 spans 1160 to 1240. The upper limit of 1260 leaves 20 px above that.
    EXPECT_GT(lo1, 1160.0f);  // the caption's band near the top
    EXPECT_LT(hi1, 1260.0f);
}

}  // namespace
}  // namespace sawline
