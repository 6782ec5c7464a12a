// The stack runner's two timed routines, the finish flight and the hole drop, and the scene
// triggers that start them.

#include <gtest/gtest.h>

#include <string>

#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/rigidbody.h"
#include "stack/stack.h"
#include "stack/stack_finish.h"
#include "stack/stack_hole.h"
#include "stack_fixture.h"

namespace sawline {
namespace {

using test::StackScene;
using test::StackWorld;

bool near(Vec3 a, Vec3 b, float eps = 1e-3f) {
    return glm::length(a - b) <= eps;
}

// Three carried items, with the runner switched off (as the finish line does) so that the
// items stay on the spots they fly to.
struct FinishWorld {
    StackWorld w;
    explicit FinishWorld(const StackScene& scene = {}) : w(scene) {
        w.collect(0, 2);
        w.frames(3);
    }
    void finish() {
        w.stack->isFinish = true;
        w.stack->FinishControl();
        w.stack->setEnabled(false);
    }
};

TEST(StackFinishRoutine, DoesNothingBeforeTheFinishIsReached) {
    FinishWorld f;
    f.w.stack->FinishControl();
    f.w.frames(120);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(f.w.item(k).tag(), "none");
    EXPECT_EQ(f.w.stack->childArrayValue, 6);
}

TEST(StackFinishRoutine, SendsTheItemsNewestFirstToTheSpotOfTheirIndex) {
    FinishWorld f;
    const float y2 = f.w.item(2).transform().position().y;
    f.finish();
    // The newest item is untagged at once and lifted 0.2 over 0.2 s; the next waits 0.3 s.
    EXPECT_EQ(f.w.item(2).tag(), "Untagged");
    EXPECT_EQ(f.w.item(1).tag(), "none");
    f.w.frames(12);
    EXPECT_NEAR(f.w.item(2).transform().position().y, y2 + 0.2f, 1e-4f);
    EXPECT_EQ(f.w.item(1).tag(), "none");
    f.w.frames(8);  // 0.33 s
    EXPECT_EQ(f.w.item(1).tag(), "Untagged");
    EXPECT_EQ(f.w.item(0).tag(), "none");
    f.w.frames(60);  // 1.33 s: the newest has landed, the oldest is on its way
    EXPECT_TRUE(near(f.w.item(2).transform().position(), f.w.spot(2).transform().position()));
    EXPECT_FALSE(near(f.w.item(0).transform().position(), f.w.spot(0).transform().position()));
    f.w.frames(60);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(near(f.w.item(k).transform().position(), f.w.spot(k).transform().position()));
        EXPECT_LT(angleBetween(f.w.item(k).transform().rotation(), identityQuat()), 0.05f);
        EXPECT_EQ(f.w.item(k).tag(), "Untagged");
    }
    EXPECT_EQ(f.w.stack->childArrayValue, 3);
    EXPECT_EQ(f.w.stack->childArray.size(), 3u);  // they stay in the line's list
}

TEST(StackFinishRoutine, EachCallStartsItsOwnFlightOverTheSameItems) {
    FinishWorld f;
    f.w.stack->isFinish = true;
    f.w.stack->FinishControl();
    f.w.stack->FinishControl();
    f.w.frames(150);
    EXPECT_EQ(f.w.stack->childArrayValue, 0);
}

// Fewer spots than items: the newest item, which has no spot, is untagged, lifted and turned,
// and there the finish ends; no item goes to a spot, and the shortfall is reported once.
TEST(StackFinishRoutine, WithTooFewSpotsItEndsAtTheFirstItemWithoutOne) {
    StackScene scene;
    scene.spots = 1;
    FinishWorld f(scene);
    LogCapture log(f.w.world->rt().log());
    Vec3 p0 = f.w.item(0).transform().position();
    Vec3 p1 = f.w.item(1).transform().position();
    Vec3 p2 = f.w.item(2).transform().position();
    f.finish();
    f.w.frames(150);
    EXPECT_EQ(f.w.item(2).tag(), "Untagged");
    EXPECT_TRUE(near(f.w.item(2).transform().position(), p2 + Vec3{0.0f, 0.2f, 0.0f}));
    EXPECT_LT(angleBetween(f.w.item(2).transform().rotation(), identityQuat()), 0.05f);
    for (int k : {0, 1})
        EXPECT_EQ(f.w.item(k).tag(), "none") << k;
    EXPECT_TRUE(near(f.w.item(1).transform().position(), p1));
    EXPECT_TRUE(near(f.w.item(0).transform().position(), p0));
    EXPECT_EQ(f.w.stack->childArrayValue, 6);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("\"/Track/Runner\": 3 items but 1 finish positions"),
              std::string::npos)
        << log.lines()[0];
}

StackScene holeScene(int items) {
    StackScene scene;
    scene.items = items;
    scene.stack["followValue"] = 3.0;  // falling copies far enough apart not to touch
    scene.itemComponents = {test::component("Rigidbody", {{"useGravity", false}}),
                            test::component("CapsuleCollider", {{"isTrigger", true}})};
    return scene;
}

TEST(StackHoleRoutine, DropsEverySecondItemOnePerFrameAsFallingCopies) {
    StackWorld w(holeScene(6));
    w.collect(0, 5);
    w.frames(3);
    w.stack->sortNumber = 4;
    w.stack->holeInNumber = 0;
    w.stack->HoleControl();
    // The first drop happens at once, the next ones a frame apart.
    EXPECT_EQ(w.stack->childArray.size(), 5u);
    w.frames(1);
    EXPECT_EQ(w.stack->childArray.size(), 4u);
    w.frames(6);
    ASSERT_EQ(w.stack->childArray.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.stack->childArray[static_cast<std::size_t>(i)].get(), &w.item(2 * i + 1));
    EXPECT_EQ(w.stack->sortNumber, 1);
    EXPECT_EQ(w.stack->holeInNumber, 3);
    EXPECT_EQ(w.stack->childArrayValue, 9 - 3);
    ASSERT_EQ(w.stack->insObjects.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Object& dropped = w.item(2 * i);
        EXPECT_FALSE(dropped.activeSelf());
        EXPECT_EQ(dropped.parent(), nullptr);
        Object* copy = w.stack->insObjects[static_cast<std::size_t>(i)].get();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->parent(), nullptr);
        EXPECT_TRUE(copy->activeInHierarchy());
        EXPECT_FALSE(copy->get<CapsuleCollider>()->isTrigger());
        auto* body = copy->get<Rigidbody>();
        EXPECT_TRUE(body->useGravity);
        EXPECT_FLOAT_EQ(body->mass, 1.0f);
        EXPECT_LT(body->velocity().y, -10.0f);  // the push down plus gravity
        // Dropped 2 further along z than the item (left where it was taken out) and turned a
        // quarter about x; falling changes only y.
        Vec3 p = copy->transform().position();
        Vec3 from = dropped.transform().position();
        EXPECT_NEAR(p.x, from.x, 1e-3f);
        EXPECT_NEAR(p.z, from.z + 2.0f, 1e-3f);
        EXPECT_LT(p.y, from.y);
        EXPECT_LT(angleBetween(copy->transform().rotation(), fromEuler({90.0f, 0.0f, 0.0f})), 0.5f);
    }
}

TEST(StackHoleRoutine, StopsAtTheEndOfTheLine) {
    struct Case {
        int sortNumber;
        int holeInNumber;
        std::size_t left;
    };
    for (Case c : {Case{10, 0, 1}, Case{5, 2, 2}, Case{3, -1, 2}, Case{1, 0, 2}}) {
        SCOPED_TRACE(c.holeInNumber);
        StackWorld w(holeScene(2));
        w.collect(0, 1);
        w.frames(1);
        w.stack->sortNumber = c.sortNumber;
        w.stack->holeInNumber = c.holeInNumber;
        w.stack->HoleControl();
        w.frames(10);
        EXPECT_EQ(w.stack->childArray.size(), c.left);
    }
}

TEST(StackHoleRoutine, AnItemThatCannotFallIsReportedAndStillLeavesTheLine) {
    StackWorld w;  // items without a body or a collider
    w.collect(0, 2);
    LogCapture log(w.world->rt().log());
    w.stack->sortNumber = 2;
    w.stack->HoleControl();
    w.frames(2);
    EXPECT_EQ(w.stack->childArray.size(), 2u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(
        log.lines()[0].find("item \"/Track/Runner/Item0\" needs a Rigidbody and a CapsuleCollider"),
        std::string::npos)
        << log.lines()[0];
}

TEST(StackTriggers, OnlyTheRunnerSetsThemOffAndOnlyOnce) {
    StackScene scene = holeScene(4);
    scene.extraObjects = {
        test::object("FinishLine",
                     {test::component("StackFinish", {{"finishCamera", "/FinishCam"}})}),
        test::object("Hole",
                     {test::component("StackHole", {{"sortNumber", 3}, {"holeInNumber", 1}})})};
    nlohmann::json cam = test::object("FinishCam");
    cam["active"] = false;
    scene.extraObjects.push_back(cam);
    StackWorld w(scene);
    w.collect(0, 3);
    w.frames(1);
    auto* hole = w.world->get<StackHole>("/Hole");
    auto* finish = w.world->get<StackFinish>("/FinishLine");

    hole->onContactEnter(w.item(0));  // a carried item, not the runner
    EXPECT_EQ(w.stack->childArray.size(), 4u);
    hole->onContactEnter(w.runner());
    w.frames(3);
    EXPECT_EQ(w.stack->sortNumber, 1);
    EXPECT_EQ(w.stack->holeInNumber, 3);
    ASSERT_EQ(w.stack->childArray.size(), 2u);  // items 1 and 3 dropped
    EXPECT_EQ(w.stack->childArray[1].get(), &w.item(2));
    w.stack->sortNumber = 3;
    hole->onContactEnter(w.runner());  // used up
    w.frames(3);
    EXPECT_EQ(w.stack->childArray.size(), 2u);

    finish->onContactEnter(w.item(0));
    EXPECT_FALSE(w.stack->isFinish);
    finish->onContactEnter(w.runner());
    EXPECT_TRUE(w.stack->isFinish);
    EXPECT_FALSE(w.stack->enabled());  // the runner halts at the line
    EXPECT_TRUE(w.world->find("/FinishCam")->activeSelf());
    finish->onContactEnter(w.runner());
    w.frames(120);
    EXPECT_EQ(w.stack->childArrayValue, 7 - 2 - 2);  // one flight only
    EXPECT_TRUE(near(w.item(2).transform().position(), w.spot(1).transform().position()));
}

}  // namespace
}  // namespace sawline
