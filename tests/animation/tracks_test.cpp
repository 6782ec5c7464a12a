// Property tracks on child objects.

#include <gtest/gtest.h>

#include "animator_fixture.h"
#include "platform/log.h"

namespace sawline::testing {
namespace {

// Plays a one-second clip on a small object tree and compares the children's transforms and active
// flags with values worked out from the keys. The clip mixes interpolated tracks with a stepped
// one and names one target that the tree lacks. The test moves forward through the clip, past its
// end, then restarts it, so each check builds on the frames before.
const char* kTracks =
    R"({"layers": [{"states": [{"name": "Recoil", "clip": {"length": 1, "tracks": [
  {"target": "Barrel", "property": "position",
   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
  {"target": "Barrel", "property": "rotation",
   "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
  {"target": "Barrel/Flash", "property": "active",
   "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]},
  {"target": "Barrel/Flash", "property": "scale",
   "keys": [{"time": 0.2, "value": [1, 1, 1]}, {"time": 0.6, "value": [3, 3, 3]}]},
  {"target": "Ghost", "property": "active", "keys": [{"time": 0, "value": true}]}
]}}]}]})";

// Flash starts inactive, so finding it active later proves that the track switched it on.
const char* kChildren = R"([{"name": "Barrel", "children": [{"name": "Flash", "active": false}]}])";

TEST_F(AnimatorTest, PropertyTracksMoveChildObjects) {
    Runtime& rt = loadHand(kTracks, kChildren);
    Object& barrel = *rt.scene()->findPath("/Hand/Barrel");
    Object& flash = *rt.scene()->findPath("/Hand/Barrel/Flash");
    LogCapture log(rt.log());

    // At 0.4 s position is 0.4 * 2 = 0.8 and rotation 0.4 * 90 = 36. Scale is halfway between its
    // keys at 0.2 and 0.6, so 2.
    frames(12, 1.0f / 30.0f);  // 0.4 s
    EXPECT_NEAR(barrel.transform().localPosition().y, 0.8f, 1e-4f);
    EXPECT_NEAR(barrel.transform().localEulerAngles().y, 36.0f, 1e-3f);
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_NEAR(flash.transform().localScale().x, 2.0f, 1e-4f);

    // The active key at 0.5 has passed, and scale holds its last key's value, 3.
    frames(9, 1.0f / 30.0f);  // 0.7 s
    EXPECT_NEAR(barrel.transform().localPosition().y, 1.4f, 1e-4f);
    EXPECT_FALSE(flash.activeSelf());
    EXPECT_NEAR(flash.transform().localScale().x, 3.0f, 1e-4f);

    frames(30, 1.0f / 30.0f);  // held at the end
    EXPECT_NEAR(barrel.transform().localPosition().y, 2.0f, 1e-4f);
    EXPECT_NEAR(barrel.transform().localEulerAngles().y, 90.0f, 1e-3f);

    // The missing target is reported once and skipped.
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"Animator on /Hand: track target \"Ghost\" does not exist"});

    animator().play("Recoil");
    frames(1, 1.0f / 30.0f);
    EXPECT_TRUE(flash.activeSelf());
    EXPECT_NEAR(barrel.transform().localPosition().y, 2.0f / 30.0f, 1e-4f);
}

}  // namespace
}  // namespace sawline::testing
