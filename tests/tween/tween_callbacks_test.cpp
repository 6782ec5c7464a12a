// Callbacks that make, kill and clear tweens while the tween system is stepping, and the
// reuse of pool records.

#include "tween/tween_fixture.h"

namespace sawline::testing {
namespace {

TEST_F(TweenTest, OnCompleteChainsAPulseThatStartsOnTheNextFrame) {
    bool done = false;
    TweenSystem* system = &tweens();
    Object* target = &a();
    system->scale(*target, 1.6f, 0.1f).onComplete([system, target, &done] {
        system->scale(*target, 1.0f, 0.1f).onComplete([&done] { done = true; });
    });
    frames(6);
    EXPECT_EQ(at().localScale(), Vec3{1.6f});  // the peak is shown for a frame
    EXPECT_EQ(tweens().activeCount(), 1u);
    frames(5);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(at().localScale(), Vec3{1.0f});
}

TEST_F(TweenTest, CallbacksMayKillAnyTweenItselfIncluded) {
    Object& b = makeObject("B");
    // An endless tween that stops itself from its step callback after three cycles.
    int steps = 0;
    int completed = 0;
    Tween self;
    self = tweens()
               .moveX(a(), 1.0f, 0.05f)
               .setLoops(-1)
               .onStepComplete([&] {
                   if (++steps == 3) self.kill();
               })
               .onComplete([&] { ++completed; });

    // One that ends two others, one made before it and one after.
    Tween before = tweens().moveY(b, 9.0f, 1.0f);
    Tween killer = tweens().moveZ(b, 1.0f, 0.1f);
    Tween after = tweens().scale(b, 9.0f, 1.0f).onComplete([&] { ++completed; });
    killer.onComplete([&] {
        before.kill();
        after.kill(true);
    });
    frames(20);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(self.isActive());
    EXPECT_FALSE(before.isActive());
    EXPECT_EQ(b.transform().localScale(), Vec3{9.0f});
    EXPECT_EQ(completed, 1);  // `after`, completed by the kill

    // A setter that completes its own tween: the end value and onComplete once, no loop.
    int setterCalls = 0;
    float last = 0.0f;
    Tween own;
    own = tweens()
              .floatTween(0.0f, 5.0f, 1.0f,
                          [&](float v) {
                              last = v;
                              if (++setterCalls == 2) own.kill(true);
                          })
              .onComplete([&] { ++completed; });
    frames(5);
    EXPECT_EQ(setterCalls, 3);  // the second step, then the end value from the kill
    EXPECT_EQ(last, 5.0f);
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, ClearingFromACallbackEndsTheRestQuietly) {
    int calls = 0;
    TweenSystem* system = &tweens();
    tweens().moveX(a(), 1.0f, 0.0f).onComplete([system] { system->clear(); });
    tweens().moveY(a(), 1.0f, 0.0f).onComplete([&] { ++calls; });
    frames(3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(at().position(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(tweens().activeCount(), 0u);
    tweens().moveY(a(), 2.0f, 0.0f);
    frames(1);
    EXPECT_EQ(at().position().y, 2.0f);
}

TEST_F(TweenTest, SteadyCreationReusesPoolRecords) {
    Object& b = makeObject("B");
    const std::size_t capacity = tweens().capacity();  // what the pool starts with
    int completed = 0;
    for (int round = 0; round < 50; ++round) {
        for (int i = 0; i < 40; ++i) {
            tweens().moveX(i % 2 ? a() : b, static_cast<float>(i), 0.05f).onComplete([&] {
                ++completed;
            });
        }
        frames(3);
    }
    EXPECT_EQ(completed, 2000);
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_EQ(tweens().capacity(), capacity);
}

}  // namespace
}  // namespace sawline::testing
