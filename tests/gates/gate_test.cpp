// Gates: kind labels and materials, the value text, and the batched clean-up of broken covers.

#include "gates/gate.h"

#include <gtest/gtest.h>

#include "platform/renderers.h"
#include "platform/ui_text.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

// Builds a scene holding a single gate whose component refers to its children by path, so the
// object names below have to match those paths. With the default 12 pieces, batches of five end in
// an uneven batch of two.
json gateScene(const std::string& kind, int value, int topPieces = 12) {
    json top = {{"name", "Top"}, {"children", json::array()}};
    for (int i = 0; i < topPieces; ++i)
        top["children"].push_back({{"name", "P" + std::to_string(i)}});
    // Labels begin inactive, so one found active after a frame was switched on by the gate.
    auto label = [](const std::string& n) { return json{{"name", n}, {"active", false}}; };
    // The tests tell materials apart by name alone. The panel begins with "scene", a name no check
    // expects, so a gate that never touched its panel would fail.
    auto mat = [](const std::string& n) { return json{{"name", n}}; };
    json gate = {
        {"name", "Gate"},
        {"tag", "gate"},
        {"components",
         {{{"type", "Gate"},
           {"types", kind},
           {"gateValue", value},
           {"topObjects", "/Gate/Top"},
           {"bottomObjects", "/Gate/Bottom"},
           {"fireRateCanvas", "/Gate/FireRate"},
           {"rangeGateCanvas", "/Gate/Range"},
           {"tripleDoorCanvas", "/Gate/Triple"},
           {"doubleDoorCanvas", "/Gate/Double"},
           {"twistDoorCanvas", "/Gate/Twist"},
           {"materialGate", "/Gate/Panel"},
           {"gateText", "/Gate/Value#Text"},
           {"fireRatePositiveMaterial", mat("fireRatePositive")},
           {"rangeGatePositiveMaterial", mat("rangePositive")},
           {"fireRateNegativeMaterial", mat("fireRateNegative")},
           {"rangeGateNegativeMaterial", mat("rangeNegative")},
           {"tripleDoorMaterial", mat("triple")},
           {"doubleDoorMaterial", mat("double")},
           {"twistDoorMaterial", mat("twist")}}}},
        {"children",
         {top,
          {{"name", "Bottom"}, {"children", {{{"name", "B0"}}, {{"name", "B1"}}}}},
          {{"name", "Panel"},
           {"components",
            {{{"type", "MeshFilter"}, {"mesh", "cube"}},
             {{"type", "MeshRenderer"}, {"materials", {mat("scene")}}}}}},
          {{"name", "Value"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Text"}}}}},
          label("FireRate"),
          label("Range"),
          label("Triple"),
          label("Double"),
          label("Twist")}}};
    return {{"objects", {gate}}};
}

std::string panelMaterial(TestWorld& w) {
    return w.get<MeshRenderer>("/Gate/Panel")->material().name;
}

// Each kind gets a world of its own and one frame to set itself up. The positive and negative
// kinds of a door share a label, so the material is what tells those two apart.
TEST(Gate, EachKindShowsItsLabelAndMaterialAtStart) {
    struct Case {
        const char* kind;
        const char* label;
        const char* material;
    };
    const Case cases[] = {
        {"tripleDoor", "Triple", "triple"},
        {"rangeDoorPositive", "Range", "rangePositive"},
        {"fireRateDoorPositive", "FireRate", "fireRatePositive"},
        {"twistDoor", "Twist", "twist"},
        {"rangeDoorNegative", "Range", "rangeNegative"},
        {"fireRateDoorNegative", "FireRate", "fireRateNegative"},
        {"doubleDoor", "Double", "double"},
    };
    for (const Case& c : cases) {
        TestWorld w(gateScene(c.kind, 0));
        w.frames(1);
        // Going through all five labels catches a second label left showing as well as a missing
        // one.
        for (const char* label : {"FireRate", "Range", "Triple", "Double", "Twist"}) {
            EXPECT_EQ(w.find(std::string("/Gate/") + label)->activeSelf(),
                      std::string(label) == c.label)
                << c.kind << " " << label;
        }
        EXPECT_EQ(panelMaterial(w), c.material) << c.kind;
    }
}

// The value goes through -3, 0 and 1, with a frame after each change before anything is read. Zero
// is the boundary: the text already follows it, but the material stays until the value is 1.
TEST(Gate, ValueTextAndThePositiveMaterialOnceTheValueRisesAboveZero) {
    TestWorld w(gateScene("rangeDoorNegative", -3));
    w.frames(1);
    auto* gate = w.get<Gate>("/Gate");
    EXPECT_EQ(w.get<Text>("/Gate/Value")->text(), "-3");
    EXPECT_EQ(panelMaterial(w), "rangeNegative");
    gate->gateValue = 0;
    w.frames(1);
    EXPECT_EQ(w.get<Text>("/Gate/Value")->text(), "0");
    EXPECT_EQ(panelMaterial(w), "rangeNegative");
    gate->gateValue = 1;
    w.frames(1);
    EXPECT_EQ(w.get<Text>("/Gate/Value")->text(), "1");
    EXPECT_EQ(panelMaterial(w), "fireRatePositive");
}

// Counted in frames after topBool is set, at 60 to the second: the clean-up starts in frame 1, has
// hidden 5 pieces in frame 2, still 5 in frame 60, 10 in frame 61 and all 12 by frame 121.
TEST(Gate, BrokenCoverPiecesGoInBatchesOfFivePerWholeSecond) {
    TestWorld w(gateScene("fireRateDoorPositive", 1));
    w.frames(1);
    auto* gate = w.get<Gate>("/Gate");
    auto hidden = [&] {
        int n = 0;
        for (Object* p : w.find("/Gate/Top")->children())
            n += p->activeSelf() ? 0 : 1;
        return n;
    };
    gate->topBool = true;
    w.frames(1);  // the clean-up starts
    EXPECT_EQ(hidden(), 0);
    w.frames(1);  // a wait of 0 lasts until the next frame
    EXPECT_EQ(hidden(), 5);
    w.frames(58);
    EXPECT_EQ(hidden(), 5);
    w.frames(1);  // one second after the start
    EXPECT_EQ(hidden(), 10);
    w.frames(60);
    EXPECT_EQ(hidden(), 12);
    EXPECT_TRUE(gate->topDoubleBool);
    // Breaking again starts no second clean-up.
    for (Object* p : w.find("/Gate/Top")->children())
        p->setActive(true);
    // Lowering the flag for a frame makes raising it a fresh break. The 130 frames outlast the 121
    // that the first clean-up was given, so a second one would show up as hidden pieces.
    gate->topBool = false;
    w.frames(1);
    gate->topBool = true;
    w.frames(130);
    EXPECT_EQ(hidden(), 0);
}

TEST(Gate, DeactivatingTheGateStopsItsPendingCleanUp) {
    TestWorld w(gateScene("fireRateDoorPositive", 1));
    w.frames(1);
    w.get<Gate>("/Gate")->topBool = true;
    // The first of these frames starts the clean-up and the second hides five pieces, so 12 - 5 =
    // 7 must survive the 200 frames that follow, long enough for the other two batches.
    w.frames(2);
    w.find("/Gate")->setActive(false);
    w.frames(200);
    int shown = 0;
    // The piece's own flag is what counts here: below an inactive gate no piece is active in the
    // hierarchy, whether the clean-up reached it or not.
    for (Object* p : w.find("/Gate/Top")->children())
        shown += p->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 7);
}

}  // namespace
}  // namespace sawline
