/*
 * Moves an object through a running scene and checks which points its trail records, when they
 * expire and how width and colour change with age. The fixture loads one object with a 0.5 s
 * trail, and run moves it before each frame so that the frame sees the new position. Expected
 * counts follow from that rhythm: 0.5 s is 30 frames, with at most one point per frame. The last
 * test needs no scene and sets a bare renderer's fields directly.
 */
#include "platform/trail.h"

#include <gtest/gtest.h>

#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

constexpr float kDt = 1.0f / 60.0f;

class TrailTest : public ::testing::Test {
  protected:
    void SetUp() override {
        f.load(R"({"objects": [{"name": "Saw", "components": [
            {"type": "TrailRenderer", "time": 0.5, "minVertexDistance": 0.1}]}]})");
        trail = &f.get<TrailRenderer>("/Saw");
        saw = &f.object("/Saw");
    }

    // Moves the saw by `step` along x before each of `count` frames.
    void run(int count, float step) {
        // One frame per move: moving the whole way first would leave the trail a single position
        // to record.
        for (int i = 0; i < count; ++i) {
            saw->transform().translate({step, 0, 0}, Space::world);
            f.frames(1, kDt);
        }
    }

    SceneFixture f;
    TrailRenderer* trail = nullptr;
    Object* saw = nullptr;
};

TEST_F(TrailTest, RecordsWorldPositionsAndExpiresOldPoints) {
    saw->transform().setPosition({0, 1, 2});
    // 90 frames are 1.5 s, three times the trail's lifetime, so early points have expired and
    // about 30 remain.
    run(90, 1.0f);
    auto points = trail->points();
    // Half a second of points at one per frame, oldest first, the newest where the saw is.
    ASSERT_NEAR(static_cast<double>(points.size()), 0.5 / kDt, 1.0);
    double now = f.runtime().clock().timePrecise();
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_LE(now - points[i].time, 0.5 + 1e-9);
        if (i > 0) {
            EXPECT_FLOAT_EQ(points[i].position.x - points[i - 1].position.x, 1.0f);
        }
    }
    EXPECT_EQ(points.back().position, saw->transform().position());
    EXPECT_EQ(points.back().position.y, 1.0f);

    // Standing still adds nothing; the points run out.
    run(40, 0.0f);
    EXPECT_TRUE(trail->points().empty());
}

TEST_F(TrailTest, SkipsMovesShorterThanTheMinimumDistance) {
    run(20, 0.04f);  // a point every third frame: 0.12 apart
    auto points = trail->points();
    ASSERT_GE(points.size(), 2u);
    // Points fall on frames 1, 4, 7, 10, 13, 16 and 19, since two moves make only 0.08 and the
    // third makes 0.12. Twenty frames are 0.33 s, so none has expired.
    EXPECT_EQ(points.size(), 7u);
    for (std::size_t i = 1; i < points.size(); ++i) {
        EXPECT_GE(points[i].position.x - points[i - 1].position.x, 0.1f - 1e-5f);
    }
}

TEST_F(TrailTest, SwitchedOffKeepsPointsButStopsRecording) {
    run(10, 1.0f);
    // Copied by value, because later frames change the trail's own points.
    std::vector<TrailPoint> before(trail->points().begin(), trail->points().end());
    ASSERT_EQ(before.size(), 10u);

    trail->setEnabled(false);
    EXPECT_FALSE(trail->visible());
    run(10, 1.0f);
    // While switched off, the trail neither records nor expires points.
    ASSERT_EQ(trail->points().size(), before.size());
    EXPECT_EQ(trail->points().back().position, before.back().position);

    // Back on: recording resumes, and what expired meanwhile goes.
    trail->setEnabled(true);
    run(30, 1.0f);
    auto points = trail->points();
    EXPECT_EQ(points.back().position, saw->transform().position());
    // The last old point is now 40 frames, or 0.67 s, old, so only points recorded after switching
    // back on may remain.
    EXPECT_GT(points.front().time, before.back().time);

    trail->clear();
    EXPECT_TRUE(trail->points().empty());
}

TEST_F(TrailTest, NotEmittingLetsPointsExpireWithoutNewOnes) {
    run(10, 1.0f);
    trail->emitting = false;
    run(10, 1.0f);
    // Unlike switching off, this keeps expiry running: the oldest point is 19 frames (0.32 s) old
    // here, and 30 frames later even the newest is past 0.5 s.
    EXPECT_EQ(trail->points().size(), 10u);
    run(30, 1.0f);
    EXPECT_TRUE(trail->points().empty());
}

TEST(TrailWidthAndColour, RunFromStartToEndOverTheLifetime) {
    TrailRenderer t;
    t.time = 2.0f;
    t.startWidth = 1.0f;
    t.endWidth = 0.0f;
    t.startColor = {1, 0, 0, 1};
    t.endColor = {0, 0, 1, 0};
    EXPECT_FLOAT_EQ(t.widthAt(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(t.widthAt(1.0f), 0.5f);
    // Ages are in seconds and are clamped to the lifetime, so 5 s on a 2 s trail gives the end
    // width, not a negative one.
    EXPECT_FLOAT_EQ(t.widthAt(5.0f), 0.0f);
    EXPECT_EQ(t.colorAt(1.0f), Vec4(0.5f, 0, 0.5f, 0.5f));
}

}  // namespace
}  // namespace sawline
