// Ray casts, bounds and mesh colliders.

#include <limits>
#include <memory>

#include "physics/physics_fixture.h"
#include "platform/log.h"
#include "platform/mesh.h"

namespace sawline::physics_test {
namespace {

using Queries = PhysicsFixture;

TEST_F(Queries, RaycastHitsNearestSolidSkippingTriggersAndIgnoreRaycastLayer) {
    start({object("Far", {0, 0, 10}, {boxCollider()}), object("Near", {0, 0, 5}, {boxCollider()}),
           object("Hidden", {0, 0, 4}, {boxCollider()}, kIgnoreRaycastLayer),
           object("Zone", {0, 0, 3}, {boxCollider(Vec3(1.0f), true)}),
           object("Aside", {3, 0, 1}, {boxCollider()})});

    auto hit = physics().raycast(Vec3(0.0f), {0, 0, 2});  // direction need not be unit
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &at("/Near"));
    EXPECT_EQ(hit->collider, at("/Near").get<BoxCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit->point - Vec3(0, 0, 4.5f)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(hit->normal - Vec3(0, 0, -1)), 0.0f, 1e-4f);

    auto all = physics().raycast(Vec3(0.0f), {0, 0, 1}, 100.0f, ~0u);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->object, &at("/Hidden"));

    auto onlyFar = physics().raycast(Vec3(0.0f), {0, 0, 1}, 100.0f, 1u << 5);
    EXPECT_FALSE(onlyFar.has_value());
    EXPECT_FALSE(physics().raycast(Vec3(0.0f), {0, 0, 1}, 4.4f).has_value());
    EXPECT_TRUE(physics().raycast(Vec3(0.0f), {0, 0, 1}, 4.6f).has_value());
    EXPECT_FALSE(physics().raycast(Vec3(0.0f), {0, 0, -1}).has_value());

    LogCapture log(runtime->log());
    EXPECT_FALSE(physics().raycast(Vec3(0.0f), Vec3(0.0f)).has_value());
    EXPECT_EQ(log.countOf("raycast: the direction is zero"), 1u);
}

TEST_F(Queries, RaycastHitsALongFlatGroundBoxExactly) {
    // A level's ground: 555 long, 1 thick, its centre off to the side and far ahead. A ray
    // straight down from just above it hits its top; one that starts inside it does not.
    json ground = boxCollider({32.4f, 1.0f, 555.0f});
    ground["center"] = vec({2.9f, -0.6f, 67.5f});
    json turned = boxCollider({2.0f, 2.0f, 400.0f});
    start({object("Ground", {0, 0, 0}, {ground}),
           {{"name", "Turned"},
            {"position", vec({50, 0, 0})},
            {"rotation", vec({0, 90, 0})},
            {"components", {turned}}}});
    for (float maxDistance : {10.0f, std::numeric_limits<float>::infinity()}) {
        auto hit = physics().raycast({0, 0, 2}, {0, -1, 0}, maxDistance);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object, &at("/Ground"));
        EXPECT_NEAR(hit->distance, 0.1f, 1e-4f);
        EXPECT_NEAR(glm::length(hit->normal - Vec3(0, 1, 0)), 0.0f, 1e-5f);
    }
    EXPECT_FALSE(physics().raycast({0, -0.6f, 2}, {0, -1, 0}).has_value());
    // Across a long box turned a quarter: it now runs along x and is met on its -z face.
    auto side = physics().raycast({150, 0, -20}, {0, 0, 1});
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(side->object, &at("/Turned"));
    EXPECT_NEAR(side->distance, 19.0f, 1e-3f);
    EXPECT_NEAR(glm::length(side->normal - Vec3(0, 0, -1)), 0.0f, 1e-5f);
}

TEST_F(Queries, RaycastNamesTheColliderOfABodyThatWasHit) {
    json body = object("Body", {0, 0, 5}, {rigidbody(true), boxCollider(), boxCollider()});
    body["components"][2]["center"] = vec({4, 0, 0});
    start({body});
    auto left = physics().raycast({0, 10, 5}, {0, -1, 0});
    auto right = physics().raycast({4, 10, 5}, {0, -1, 0});
    ASSERT_TRUE(left && right);
    const auto& components = at("/Body").components();
    EXPECT_EQ(left->collider, components[1].get());
    EXPECT_EQ(right->collider, components[2].get());
    EXPECT_NEAR(right->point.y, 0.5f, 1e-4f);
}

TEST_F(Queries, RaycastSeesMovesAfterSyncOrStep) {
    start({object("Gate", Vec3(0.0f), {boxCollider()})});
    at("/Gate").transform().setPosition({0, 0, 8});
    EXPECT_NEAR(physics().raycast({0, 0, -5}, {0, 0, 1})->distance, 4.5f, 1e-4f);
    physics().syncTransforms();
    EXPECT_NEAR(physics().raycast({0, 0, -5}, {0, 0, 1})->distance, 12.5f, 1e-4f);
}

TEST_F(Queries, BoundsFollowWorldScaleRotationAndCenter) {
    json box = object("Box", {1, 2, 3}, {boxCollider({2, 1, 4})});
    box["scale"] = vec({2, 3, 1});
    box["rotation"] = vec({0, 90, 0});
    box["components"][0]["center"] = vec({1, 0, 0});
    start({box});
    Bounds b = at("/Box").get<BoxCollider>()->bounds();
    // Size (4, 3, 4) after scale, turned 90 degrees about y; the centre (2, 0, 0) after scale
    // turns to (0, 0, -2).
    EXPECT_NEAR(glm::length(b.extents - Vec3(2, 1.5f, 2)), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(b.center - Vec3(1, 2, 1)), 0.0f, 1e-4f);

    at("/Box").get<BoxCollider>()->setEnabled(false);
    b = at("/Box").get<BoxCollider>()->bounds();
    EXPECT_EQ(b.extents, Vec3(0.0f));
    EXPECT_EQ(b.center, Vec3(1, 2, 3));
}

std::shared_ptr<Mesh> cubeAt(float y) {
    auto mesh = Mesh::cube();
    std::vector<Vec3> v = mesh->vertices();
    for (Vec3& p : v)
        p.y += y;
    mesh->setVertices(std::move(v));
    return mesh;
}

TEST_F(Queries, MeshColliderTakesItsMeshAndFollowsRefills) {
    // Ray casts below look at layer 0 only, where the road is and the box is not.
    start({object("Box", {0, 5, 0}, {rigidbody(), boxCollider(), recorder()}, 10)});
    Object* road = scene().createObject("Road");
    auto* filter = road->add<MeshFilter>();
    auto* collider = road->add<MeshCollider>();

    // No mesh yet: no shape, nothing to hit.
    frames(10);
    EXPECT_FALSE(physics().raycast({0.2f, 10, 0}, {0, -1, 0}, 20.0f, 1u).has_value());
    EXPECT_EQ(collider->bounds().extents, Vec3(0.0f));

    // A mesh assigned after the collider, then refilled higher.
    auto mesh = cubeAt(0.0f);
    filter->mesh = mesh;
    physics().syncTransforms();
    auto hit = physics().raycast({5, 10, 0}, {0, -1, 0}, 20.0f, 1u);
    EXPECT_FALSE(hit.has_value());  // the cube is 1 wide
    hit = physics().raycast({0.2f, 10, 0}, {0, -1, 0}, 20.0f, 1u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, road);
    EXPECT_EQ(hit->collider, collider);
    EXPECT_NEAR(hit->point.y, 0.5f, Collider::kHullMargin + 1e-3f);

    std::vector<Vec3> v = mesh->vertices();
    for (Vec3& p : v)
        p.y -= 6.0f;
    mesh->setVertices(std::move(v));
    frames(1);
    hit = physics().raycast({0.2f, 10, 0}, {0, -1, 0}, 20.0f, 1u);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, -5.5f, Collider::kHullMargin + 1e-3f);
    EXPECT_NEAR(collider->bounds().center.y, -6.0f, Collider::kHullMargin + 1e-3f);

    // The falling box lands on the refilled mesh.
    frames(120);
    EXPECT_EQ(recorderAt("/Box").events, std::vector<std::string>{"collide:Road"});
    EXPECT_NEAR(at("/Box").transform().position().y, -5.0f, 0.03f);
}

TEST_F(Queries, ConcaveMeshColliderUsesTheTriangles) {
    // An L of two quads: its hull would fill the corner, its triangles do not.
    auto mesh = std::make_shared<Mesh>();
    mesh->setVertices({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}, {0, 4, 0}, {0, 4, 4}});
    mesh->setTriangles({0, 2, 1, 0, 3, 2, 0, 4, 5, 0, 5, 3});
    start();
    for (bool convex : {true, false}) {
        Object* o = scene().createObject(convex ? "Hull" : "Triangles");
        o->transform().setPosition({convex ? 0.0f : 10.0f, 0, 0});
        o->add<MeshFilter>()->mesh = mesh;
        o->add<MeshCollider>()->convex = convex;
    }
    physics().syncTransforms();
    auto hull = physics().raycast({1, 10, 2}, {0, -1, 0});
    auto tris = physics().raycast({11, 10, 2}, {0, -1, 0});
    ASSERT_TRUE(hull && tris);
    EXPECT_GT(hull->point.y, 2.0f);  // the slanted hull face over the corner
    EXPECT_NEAR(tris->point.y, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace sawline::physics_test
