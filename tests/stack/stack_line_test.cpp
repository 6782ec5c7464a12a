// The stack runner's line: forward drive, collecting, the snaking line, the history it follows
// and the character that keeps to it.

#include <gtest/gtest.h>

#include <string>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/rigidbody.h"
#include "stack/stack.h"
#include "stack_fixture.h"

namespace sawline {
namespace {

using test::kFrame;
using test::StackScene;
using test::StackWorld;

TEST(StackRunner, DrivesAlongItsOwnForwardAtTenUnitsASecondAlsoAfterTheFinish) {
    StackScene scene;
    StackWorld w(scene);
    w.world->find("/Track")->transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    w.frames(60);
    Vec3 p = w.runner().transform().position();
    EXPECT_NEAR(p.z, -10.0f, 1e-3f);
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    w.stack->isFinish = true;
    w.frames(30);
    EXPECT_NEAR(w.runner().transform().position().z, -15.0f, 1e-3f);
}

TEST(StackRunner, BeginReadsTheStoredMoneyAndFindsItsBodyAndAudio) {
    struct Case {
        bool stored;
        int expected;
    };
    for (Case c : {Case{true, 77}, Case{false, 12}}) {
        StackScene scene;
        scene.stack["money"] = 12;
        nlohmann::json build = scene.build();
        auto& comps = build["objects"][0]["children"][0]["components"];
        comps.push_back(test::component("Rigidbody", {{"isKinematic", true}}));
        comps.push_back(test::component("AudioSource"));
        test::TestWorld world(build);
        if (c.stored) world.rt().store().setInt("money", 77);
        world.frames(1);
        auto* stack = world.get<Stack>("/Track/Runner");
        EXPECT_EQ(stack->money, c.expected);
        EXPECT_EQ(stack->rigidbody(), world.get<Rigidbody>("/Track/Runner"));
        EXPECT_EQ(stack->audio.get(), world.get<AudioSource>("/Track/Runner"));
    }
}

TEST(StackCollect, ACubeJoinsTheLineOnceAndOtherTagsAreIgnored) {
    StackWorld w;
    const int before = Stack::arrayNumber;
    LogCapture log(w.world->rt().log());
    w.collect(0, 1);
    Object& a = w.item(0);
    Object& b = w.item(1);
    EXPECT_EQ(a.tag(), "none");
    EXPECT_EQ(a.parent(), &w.runner());
    ASSERT_EQ(w.stack->childArray.size(), 2u);
    EXPECT_EQ(w.stack->childArray[0].get(), &a);
    EXPECT_EQ(w.stack->childArray[1].get(), &b);
    EXPECT_LT(angleBetween(a.transform().rotation(), fromEuler({270.0f, 0.0f, 0.0f})), 0.01f);
    EXPECT_EQ(w.stack->childArrayValue, 5);
    EXPECT_EQ(Stack::arrayNumber, before + 2);
    EXPECT_TRUE(w.stack->test);
    // The child noted while collecting b was the previous last child, a.
    EXPECT_EQ(w.stack->body(), &a);
    EXPECT_EQ(log.countOf("eKLEDİM"), 2u);

    w.stack->onContactEnter(a);  // already carried
    for (const char* tag : {"Untagged", "none", "inDoor", "Cube", "obstacle"}) {
        w.item(2).setTag(tag);
        w.stack->onContactEnter(w.item(2));
        EXPECT_EQ(w.item(2).tag(), tag);
        EXPECT_EQ(w.item(2).parent(), w.world->find("/Items"));
    }
    EXPECT_EQ(w.stack->childArray.size(), 2u);
    EXPECT_EQ(w.stack->childArrayValue, 5);
    EXPECT_EQ(Stack::arrayNumber, before + 2);
}

TEST(StackCollect, AChildlessStackNotesNoBody) {
    StackScene scene;
    nlohmann::json build = scene.build();
    build["objects"][0]["children"][0]["children"] = nlohmann::json::array();
    build["objects"][0]["children"][0]["components"][0].erase("player");
    test::TestWorld world(build);
    LogCapture log(world.rt().log());
    auto* stack = world.get<Stack>("/Track/Runner");
    stack->onContactEnter(*world.find("/Items/Item0"));
    EXPECT_EQ(stack->body(), nullptr);
    EXPECT_EQ(log.countOf("eKLEDİM"), 0u);
    stack->onContactEnter(*world.find("/Items/Item1"));
    EXPECT_EQ(stack->body(), world.find("/Track/Runner/Item0"));
}

TEST(StackCollect, TheCountKeepsGoingAcrossStacksAndReloads) {
    const int before = Stack::arrayNumber;
    {
        StackWorld w;
        w.collect(0, 1);
        w.world->rt().loadSceneFile(w.world->dir() / "scene.json");
        auto* fresh = w.world->get<Stack>("/Track/Runner");
        EXPECT_EQ(Stack::instance.get(), fresh);
        fresh->onContactEnter(*w.world->find("/Items/Item0"));
        EXPECT_EQ(fresh->childArrayValue, 4);  // the tally is the new stack's own
    }
    StackWorld other;
    other.collect(0, 0);
    EXPECT_EQ(Stack::arrayNumber, before + 4);
}

TEST(StackLine, ItemsSitAtTheSpacingBehindTheStackAtItsHeight) {
    for (float follow : {0.0f, 1.5f, -0.8f}) {
        SCOPED_TRACE(follow);
        StackScene scene;
        scene.stack["followValue"] = follow;
        StackWorld w(scene);
        w.frames(1);
        w.collect(0, 0);
        w.frames(1);
        Vec3 s = w.runner().transform().position();
        Vec3 one = w.item(0).transform().position();
        // A single item sits 2 along z and eases toward the stack's height.
        EXPECT_NEAR(one.z, s.z + 2.0f, 1e-4f);
        EXPECT_NEAR(one.y, 0.3f + (0.5f - 0.3f) * 10.0f * kFrame, 1e-4f);
        w.collect(1, 3);
        w.frames(1);
        s = w.runner().transform().position();
        for (int k = 0; k < 4; ++k) {
            Vec3 p = w.item(k).transform().position();
            EXPECT_FLOAT_EQ(p.y, s.y) << k;
            EXPECT_NEAR(p.z, s.z + follow * static_cast<float>(k + 1), 1e-4f) << k;
        }
    }
}

// The stack is steered sideways by hand, 0.1 further each frame, so that every past frame has
// its own x.
struct SteeredStack {
    StackWorld w{tenItems()};
    int frame = 0;
    // Puts the stack where it is this frame (the carried items go along), before the frame.
    void place() {
        ++frame;
        Vec3 p = w.runner().transform().localPosition();
        p.x = stackX(frame);
        w.runner().transform().setLocalPosition(p);
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            place();
            w.frames(1);
        }
    }
    static float stackX(int f) { return 0.1f * static_cast<float>(f); }
    static StackScene tenItems() {
        StackScene scene;
        scene.items = 10;
        return scene;
    }
};

TEST(StackLine, ItemKEasesTowardWhereTheStackWasKFramesAgo) {
    SteeredStack s;
    s.step(40);
    // Ten items join at once after a long run: the history must still reach back ten frames.
    s.w.collect(0, 9);
    s.place();
    std::vector<float> before;
    for (int k = 0; k < 10; ++k)
        before.push_back(s.w.item(k).transform().position().x);
    s.w.frames(1);
    const float ease = 10.0f * kFrame;
    for (int k = 0; k < 10; ++k) {
        float target = SteeredStack::stackX(s.frame - k);
        EXPECT_NEAR(s.w.item(k).transform().position().x,
                    before[static_cast<std::size_t>(k)] +
                        (target - before[static_cast<std::size_t>(k)]) * ease,
                    1e-4f)
            << k;
    }
    ASSERT_FALSE(s.w.stack->positionHistory.empty());
    EXPECT_EQ(s.w.stack->positionHistory[0], s.w.runner().transform().position());
    EXPECT_FLOAT_EQ(s.w.stack->positionHistory[3].x, SteeredStack::stackX(s.frame - 3));
}

TEST(StackLine, HistoryStaysAsLongAsTheLineWithAFewSpares) {
    SteeredStack s;
    s.w.collect(0, 2);
    s.step(300);
    EXPECT_EQ(s.w.stack->positionHistory.size(), 3u + Stack::kHistorySpare);
    s.w.collect(3, 5);
    s.step(300);
    EXPECT_EQ(s.w.stack->positionHistory.size(), 6u + Stack::kHistorySpare);
}

TEST(StackLine, BeforeTheHistoryIsLongEnoughItemsUseItsOldestEntry) {
    StackWorld w;
    w.collect(0, 3);  // before the first frame: the history is empty
    w.frames(1);
    const float sx = w.runner().transform().position().x;
    for (int k = 0; k < 4; ++k) {
        const float x0 = static_cast<float>(k);
        EXPECT_NEAR(w.item(k).transform().position().x, x0 + (sx - x0) * 10.0f * kFrame, 1e-4f)
            << k;
    }
}

// At 10 per second a frame of 0.3 s would carry an item 3 times its gap, to the far side and
// further out every frame; it lands on its target instead.
TEST(StackLine, ALongFrameDoesNotThrowItemsPastTheirTarget) {
    StackWorld w;
    w.collect(0, 2);
    w.world->frames(1, 0.3f);
    const float sx = w.runner().transform().position().x;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(w.item(k).transform().position().x, sx, 1e-4f) << k;
}

// An item that left the line is passed over (k does not advance), but slot k + 1 goes to the
// k-th entry of the list: the item that left is drawn back into the slot of the one after it,
// at that one's x, and each later slot shifts to the entry before its item.
TEST(StackLine, PassingOverAnItemGivesEachSlotToTheEntryOfItsCount) {
    StackWorld w;
    w.collect(0, 3);
    w.frames(2);
    w.item(1).setTag("Untagged");  // taken out of the line by the level
    w.item(2).setTag("inDoor");    // still following
    w.frames(3);
    Vec3 s = w.runner().transform().position();
    EXPECT_NEAR(w.item(0).transform().position().z, s.z + 1.5f, 1e-4f);
    EXPECT_NEAR(w.item(1).transform().position().z, s.z + 3.0f, 1e-4f);
    EXPECT_NEAR(w.item(2).transform().position().z, s.z + 4.5f, 1e-4f);
    EXPECT_NEAR(w.item(1).transform().position().y, s.y, 1e-4f);
    EXPECT_NEAR(w.item(1).transform().position().x, w.item(2).transform().position().x, 1e-4f);
    EXPECT_NEAR(w.item(2).transform().position().x, w.item(3).transform().position().x, 1e-4f);
    // The last item only eases toward its history point: no slot is left for it.
    EXPECT_GT(std::abs(w.item(3).transform().position().z - (s.z + 6.0f)), 0.1f);
}

TEST(StackLine, AtTheFinishTheItemsAreLeftWhereTheyAreOnTheStack) {
    StackWorld w;
    w.collect(0, 2);
    w.frames(5);
    w.stack->isFinish = true;
    std::vector<Vec3> local;
    for (int k = 0; k < 3; ++k)
        local.push_back(w.item(k).transform().localPosition());
    w.frames(10);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(w.item(k).transform().localPosition(), local[static_cast<std::size_t>(k)]);
}

TEST(StackPlayer, KeepsToTheNextToLastItemOnlyWithTwoOrMoreAndUntilFinishOrCrash) {
    StackWorld w;
    Transform& player = w.player().transform();
    player.setLocalPosition({0.7f, 0.5f, 1.0f});
    w.collect(0, 0);
    w.frames(5);
    EXPECT_FLOAT_EQ(player.localPosition().x, 0.7f);  // one item: not moved

    w.collect(1, 2);
    w.frames(3);
    // The player is placed before the line moves, so it has last frame's next-to-last x.
    float nextToLast = w.item(1).transform().localPosition().x;
    w.frames(1);
    EXPECT_FLOAT_EQ(player.localPosition().x, nextToLast);
    EXPECT_NE(player.localPosition().x, w.item(2).transform().localPosition().x);
    EXPECT_FLOAT_EQ(player.localPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(player.localPosition().z, 1.0f);

    for (bool Stack::*flag : {&Stack::isFinish, &Stack::isCrashMan}) {
        w.stack->*flag = true;
        player.setLocalPosition({-0.3f, 0.5f, 1.0f});
        w.frames(2);
        EXPECT_FLOAT_EQ(player.localPosition().x, -0.3f);
        w.stack->*flag = false;
    }
}

}  // namespace
}  // namespace sawline
