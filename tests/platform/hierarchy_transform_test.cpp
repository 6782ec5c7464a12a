// Objects in the hierarchy and their transforms: local and world pose through rotated and scaled
// parents, Euler angles, directions, re-parenting.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "game/register_game.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// An empty loaded scene to build objects in.
class EmptyScene : public ::testing::Test {
  protected:
    // The temporary stream is destroyed at the end of its statement, which flushes and closes the
    // file before the runtime reads it.
    EmptyScene() {
        registerAllComponents(reg_);
        std::ofstream(dir_.path() / "scene.json") << R"({"objects": []})";
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        rt_->loadSceneFile(dir_.path() / "scene.json");
    }
    Scene& scene() { return *rt_->scene(); }
    // Without a parent the object becomes a root of the scene.
    Object* make(const char* name, Object* parent = nullptr) {
        return scene().createObject(name, parent);
    }

    // The runtime is declared last and so destroyed first, before the registry and the folder it
    // was built with.
    TempDir dir_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
};

constexpr float kEps = 1e-4f;

// Compares each axis by absolute difference. Callers pass a wider eps where several rotations and
// scales add up their rounding.
void expectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Same rotation (q and -q are the same).
void expectSameRotation(Quat a, Quat b, float degrees = 0.01f) {
    EXPECT_LT(angleBetween(a, b), degrees) << "angle " << angleBetween(a, b);
}

using ObjectHierarchy = EmptyScene;
using ObjectTransform = EmptyScene;

TEST_F(ObjectHierarchy, NameTagLayerAndChildrenInOrder) {
    Object* p = make("P");
    Object* a = make("A", p);
    Object* b = make("B", p);
    EXPECT_EQ(p->tag(), "Untagged");
    EXPECT_TRUE(p->compareTag(kUntagged));
    p->setTag("gate");
    EXPECT_TRUE(p->compareTag("gate"));
    p->setLayer(8);
    EXPECT_EQ(p->layer(), 8);
    EXPECT_EQ(p->childCount(), 2);
    EXPECT_EQ(p->child(0), a);
    EXPECT_EQ(p->child(1), b);
    // An index past the end or below zero gives null, so callers may probe without checking the
    // count first.
    EXPECT_EQ(p->child(2), nullptr);
    EXPECT_EQ(p->child(-1), nullptr);
    EXPECT_EQ(b->siblingIndex(), 1);
    EXPECT_EQ(b->path(), "/P/B");
    EXPECT_EQ(p->findChild("B"), b);
}

TEST_F(ObjectHierarchy, ActiveInHierarchyNeedsEveryAncestorActive) {
    Object* a = make("A");
    Object* b = make("B", a);
    Object* c = make("C", b);
    // Only a's own flag changes. c keeps its activeSelf, and its state in the hierarchy follows
    // from its ancestors.
    a->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    // b is switched off while a is still off, so switching a back on must stop at b and leave c
    // inactive.
    b->setActive(false);
    a->setActive(true);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_FALSE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    b->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    // Moving under an inactive parent makes the object inactive in the hierarchy and back.
    Object* off = make("Off");
    off->setActive(false);
    c->setParent(off);
    EXPECT_FALSE(c->activeInHierarchy());
    // A null parent makes c a root again. Its own flag was never touched, so it is active at once.
    c->setParent(nullptr);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(c->parent(), nullptr);
}

TEST_F(ObjectHierarchy, RefusesToParentUnderItselfOrADescendant) {
    Object* a = make("A");
    Object* b = make("B", a);
    Object* c = make("C", b);
    // Either call would close a loop, and a walk up the parents would then have no end. Both are
    // refused without an error, and the hierarchy stays as it was.
    a->setParent(a);
    a->setParent(c);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(c->parent(), b);
    EXPECT_EQ(b->childCount(), 1);
    EXPECT_TRUE(c->isDescendantOf(*a));
    EXPECT_FALSE(a->isDescendantOf(*c));
}

TEST_F(ObjectHierarchy, ReparentingKeepsWorldPoseOrLocalValues) {
    Object* parent = make("Parent");
    parent->transform().setLocalPosition({10, 0, 0});
    parent->transform().setLocalEulerAngles({0, 90, 0});
    parent->transform().setLocalScale({2, 2, 2});
    Object* obj = make("Obj");
    obj->transform().setLocalPosition({1, 2, 3});
    obj->transform().setLocalEulerAngles({0, 30, 0});
    obj->transform().setLocalScale({4, 4, 4});

    // With true the world pose is kept and the local values are worked out anew: scale 4 / 2 = 2
    // and yaw 30 - 90 = -60. The local position becomes (-1.5, 1, -4.5), which the parent's scale,
    // yaw and offset carry back to (1, 2, 3).
    obj->setParent(parent, true);
    expectNear(obj->transform().position(), {1, 2, 3});
    expectSameRotation(obj->transform().rotation(), fromEuler({0, 30, 0}));
    expectNear(obj->transform().lossyScale(), {4, 4, 4});
    expectNear(obj->transform().localScale(), {2, 2, 2});
    expectSameRotation(obj->transform().localRotation(), fromEuler({0, -60, 0}));

    obj->setParent(nullptr, false);
    // Local values stay, so the world pose is the old local one.
    expectNear(obj->transform().position(), obj->transform().localPosition());
    // The scale stays at the local 2 it had under the parent; the earlier world scale of 4 is not
    // restored.
    expectNear(obj->transform().lossyScale(), {2, 2, 2});
    Object* other = make("Other");
    // A fresh object has local position zero, so with its local values kept it lands on the
    // parent's origin.
    other->setParent(parent, false);
    expectNear(other->transform().localPosition(), {0, 0, 0});
    expectNear(other->transform().position(), {10, 0, 0});
}

TEST_F(ObjectTransform, WorldPoseThroughRotatedAndScaledParents) {
    Object* root = make("Root");
    root->transform().setLocalPosition({0, 0, 5});
    root->transform().setLocalEulerAngles({0, 90, 0});  // +z turns to +x
    root->transform().setLocalScale({2, 1, 3});
    Object* mid = make("Mid", root);
    mid->transform().setLocalPosition({0, 0, 1});
    mid->transform().setLocalEulerAngles({90, 0, 0});  // pitch down: +z turns to -y
    Object* leaf = make("Leaf", mid);
    leaf->transform().setLocalPosition({0, 0, 2});
    leaf->transform().setLocalScale({0.5f, 0.5f, 0.5f});

    // mid: root's scale stretches local z by 3, then the yaw maps it onto +x.
    expectNear(mid->transform().position(), {3, 0, 5});
    // leaf: mid's frame maps local +z to world -y; scale along the way is (2,1,3).
    expectNear(leaf->transform().position(), mid->transform().transformPoint({0, 0, 2}));
    // The scales multiply axis by axis, (2, 1, 3) times 0.5, and mid's pitch does not swap y and z
    // on the way. That is the lossy part.
    expectNear(leaf->transform().lossyScale(), {1, 0.5f, 1.5f});
    expectSameRotation(leaf->transform().rotation(), fromEuler({0, 90, 0}) * fromEuler({90, 0, 0}));
    // Mid's pitch applies first and root's yaw second. Forward goes to -y and the yaw leaves it
    // there; up goes to +z and then +x; right is untouched by the pitch and ends at -z.
    expectNear(mid->transform().forward(), {0, -1, 0});
    expectNear(mid->transform().up(), {1, 0, 0});
    expectNear(mid->transform().right(), {0, 0, -1});

    // Setting world values comes back as set.
    leaf->transform().setPosition({7, 8, 9});
    expectNear(leaf->transform().position(), {7, 8, 9});
    Quat q = fromEuler({10, 20, 30});
    // The parents are still rotated and scaled, so the setter has to take their rotation out
    // before it stores a local value.
    leaf->transform().setRotation(q);
    expectSameRotation(leaf->transform().rotation(), q);
    leaf->transform().setPositionAndRotation({1, 1, 1}, fromEuler({0, 0, 45}));
    expectNear(leaf->transform().position(), {1, 1, 1});
    expectSameRotation(leaf->transform().rotation(), fromEuler({0, 0, 45}));
}

TEST_F(ObjectTransform, TransformPointAndInverseRoundTrip) {
    Object* root = make("Root");
    root->transform().setLocalPosition({1, -2, 3});
    root->transform().setLocalEulerAngles({15, 40, -25});
    root->transform().setLocalScale({2, 2, 2});  // uniform: the matrix has no skew to drop
    Object* child = make("Child", root);
    child->transform().setLocalPosition({4, 5, 6});
    child->transform().setLocalEulerAngles({-30, 10, 80});
    // Uneven scale does no harm on the last object of the chain: it acts on the point before any
    // rotation, and the uniform scale above it adds no skew.
    child->transform().setLocalScale({1, 0.5f, 3});
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(1, 2, 3), Vec3(-5, 0.25f, 9)}) {
        Vec3 world = child->transform().transformPoint(p);
        expectNear(child->transform().inverseTransformPoint(world), p, 1e-3f);
        // A w of 1 lets the matrix's translation take part; with 0 only rotation and scale would
        // apply.
        Vec4 viaMatrix = child->transform().localToWorldMatrix() * Vec4(p, 1.0f);
        expectNear(Vec3(viaMatrix), world, 1e-3f);
    }
}

TEST_F(ObjectTransform, RotateAboutOwnAndWorldAxesAndTranslateInLocalFrame) {
    Object* parent = make("Parent");
    // With the parent rolled, the object's own up axis and the world's differ, so mixing up the
    // two spaces gives a different result.
    parent->transform().setLocalEulerAngles({0, 0, 90});  // roll: +x turns to +y
    Object* obj = make("Obj", parent);
    Transform& t = obj->transform();
    t.setLocalEulerAngles({0, 90, 0});

    Quat before = t.rotation();
    // Turning about an own axis multiplies on the right of the current rotation, and turning about
    // a world axis multiplies on the left.
    t.rotate(kUp, 90.0f, Space::self);
    expectSameRotation(t.rotation(), before * angleAxis(90.0f, kUp));
    // Undoes the first turn, so the world turn below starts from the same rotation.
    t.rotate(kUp, -90.0f, Space::self);
    t.rotate(kUp, 90.0f, Space::world);
    expectSameRotation(t.rotation(), angleAxis(90.0f, kUp) * before);
    t.setRotation(before);
    t.rotate(Vec3(30, 0, 0), Space::self);
    expectSameRotation(t.rotation(), before * fromEuler({30, 0, 0}));
    t.setRotation(before);
    t.rotate(Vec3(30, 0, 0), Space::world);
    expectSameRotation(t.rotation(), fromEuler({30, 0, 0}) * before);

    t.setRotation(fromEuler({0, 90, 0}));  // world forward is +x
    t.setPosition({0, 0, 0});
    // The offset follows the object's forward, now +x, and moves it to (2, 0, 0). The same offset
    // in world space then adds 2 on z.
    t.translate({0, 0, 2}, Space::self);
    expectNear(t.position(), {2, 0, 0});
    t.translate({0, 0, 2}, Space::world);
    expectNear(t.position(), {2, 0, 2});
}

TEST(Euler, AppliedAboutZThenXThenY) {
    Quat q = fromEuler({30, 40, 50});
    // The rightmost factor acts first: roll 50 about z, then pitch 30 about x, then yaw 40 about
    // y.
    Quat expected = angleAxis(40, kUp) * angleAxis(30, kRight) * angleAxis(50, kForward);
    expectSameRotation(q, expected);
    // A yaw of 90 turns forward to +x; a pitch of 90 turns forward to -y.
    expectNear(fromEuler({0, 90, 0}) * kForward, {1, 0, 0});
    expectNear(fromEuler({90, 0, 0}) * kForward, {0, -1, 0});
    expectNear(fromEuler({0, 0, 90}) * kRight, {0, 1, 0});
}

TEST(Euler, ToEulerRoundTripsIncludingStraightPitch) {
    // At a pitch of 90 or 270 yaw and roll turn about the same axis, so many angle triples
    // describe one rotation. That is why the loop compares rotations and not the angles
    // themselves.
    const Vec3 cases[] = {{0, 0, 0},    {10, 20, 30}, {350, 100, 200}, {45, 0, 0},
                          {89, 10, 20}, {90, 0, 0},   {90, 30, 0},     {270, 60, 0},
                          {-90, 0, 15}, {0, 180, 0},  {1, 359, 1},     {300, 200, 100}};
    for (Vec3 e : cases) {
        Vec3 back = toEuler(fromEuler(e));
        expectSameRotation(fromEuler(back), fromEuler(e));
        for (int i = 0; i < 3; ++i) {
            // Each angle must come back in [0, 360), so a pitch of -90 has to return as an equal
            // angle within that range, such as 270.
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
    }
    // Straight pitch reads back exactly as set (no drift off 90).
    Vec3 up = toEuler(fromEuler({90, 30, 0}));
    EXPECT_NEAR(up.x, 90.0f, 1e-3f);
    EXPECT_NEAR(up.y, 30.0f, 1e-3f);
    Vec3 down = toEuler(fromEuler({270, 60, 0}));
    EXPECT_NEAR(down.x, 270.0f, 1e-3f);
    EXPECT_NEAR(down.y, 60.0f, 1e-3f);
    // Away from straight pitch, angles like these are expected to come back as they were given.
    expectNear(toEuler(fromEuler({10, 20, 30})), {10, 20, 30}, 1e-3f);
}

}  // namespace
}  // namespace sawline
