// The finish zone: gates that show their value and break open at zero or below, and the best
// finish score with its score board.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "finale/finish_controller.h"
#include "finale/finish_gate_system.h"
#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "platform/codec.h"
#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/rigidbody.h"
#include "platform/store.h"
#include "platform/ui_text.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::TestWorld;

constexpr float kZoneZ = 100.0f;  // the finish points stand at 100, 112, ... 160

// The zone comes from its template and can be adjusted by overrides. The GameManager is there
// because the score tests raise the win through it.
json zoneScene(json overrides = json::object()) {
    json zone = {
        {"instance", "templates/finish_zone.json"}, {"name", "Zone"}, {"position", {0, 0, kZoneZ}}};
    // Without overrides the key is left out altogether, and the template's own values apply.
    if (!overrides.empty()) zone["override"] = std::move(overrides);
    return {{"objects", {object("Managers", json::array({component("GameManager")})), zone}}};
}

// The key names an object and, after the #, its component. Only Gate0 is changed, so the other
// gates keep the template's value.
json gateValue(int value) {
    return {{"Gate0#FinishGateSystem", {{"finishGateValue", value}}}};
}

// Holds a loaded zone and its first gate. No frame runs in the constructor, so a test decides when
// the gate first looks at its value. The gate pointer belongs to the world's scene and is valid
// only as long as that scene.
struct Gate {
    TestWorld world;
    FinishGateSystem* gate;
    explicit Gate(int value) : world(zoneScene(gateValue(value))) {
        gate = world.get<FinishGateSystem>("/Zone/Gate0");
    }
    std::string text() { return gate->finishValueText->text(); }
};

// Checks everything that breaking changes together: the collider goes off, the effect comes on,
// the area and the plane vanish and the cube is released.
void expectBroken(Gate& g) {
    EXPECT_TRUE(g.gate->isBroken);
    EXPECT_FALSE(g.gate->object().get<BoxCollider>()->enabled());
    EXPECT_TRUE(g.gate->partical->activeSelf());
    EXPECT_FALSE(g.gate->finishArea->activeSelf());
    EXPECT_FALSE(g.gate->finishPlane->activeSelf());
    auto* cube = g.gate->finishMoneyCube->get<Rigidbody>();
    EXPECT_FALSE(cube->isKinematic());
    // Both settings matter: a kinematic body would ignore gravity, and one without gravity would
    // not keep falling after the first push.
    EXPECT_TRUE(cube->useGravity);
}

TEST(FinishGate, ShowsItsValueAndBreaksOnceItReachesZero) {
    Gate g(3);
    g.world.frames(1);
    EXPECT_EQ(g.text(), "3");
    EXPECT_FALSE(g.gate->isBroken);
    EXPECT_TRUE(g.gate->object().get<BoxCollider>()->enabled());

    // 3 - 3 = 0 hits the boundary exactly: zero already breaks the gate.
    g.gate->finishGateValue -= 3;  // one saw hit with two saw upgrades
    g.world.frames(1);
    EXPECT_EQ(g.text(), "0");
    expectBroken(g);
    // The money cube is knocked straight down.
    auto* cube = g.gate->finishMoneyCube->get<Rigidbody>();
    // Velocity times mass is the impulse, so the check holds whatever mass the template gives the
    // cube.
    EXPECT_NEAR(cube->velocity().y * cube->mass, -10.0f, 1e-3f);
    EXPECT_NEAR(cube->velocity().x, 0.0f, 1e-6f);

    // Broken for good: later hits change neither the text nor the gate.
    g.gate->finishGateValue = -7;
    // Switched off by hand as a marker: if the gate broke a second time, it would switch the
    // effect on again.
    g.gate->partical->setActive(false);
    g.world.frames(3);
    EXPECT_EQ(g.text(), "0");
    EXPECT_FALSE(g.gate->partical->activeSelf());
    // The other gates of the zone are untouched.
    EXPECT_FALSE(g.world.get<FinishGateSystem>("/Zone/Gate1")->isBroken);
}

TEST(FinishGate, SceneValueOfZeroOrBelowBreaksInTheFirstFrame) {
    // The raw value is shown, so -4 reads "-4" and is not raised to 0. No hit is needed for the
    // gate to break.
    for (int value : {0, -4}) {
        Gate g(value);
        g.world.frames(1);
        EXPECT_EQ(g.text(), std::to_string(value));
        expectBroken(g);
    }
}

TEST(FinishGate, MoneyCubeWithoutRigidbodyIsALoadError) {
    // Every reference here leads to an existing object. The cube merely has no Rigidbody, which
    // leaves that as the one thing to complain about.
    json gate = object(
        "Gate",
        json::array({component("BoxCollider", {{"isTrigger", true}}),
                     component("FinishGateSystem", {{"partical", "/Gate/Fx"},
                                                    {"finishPlane", "/Gate/Plane"},
                                                    {"finishArea", "/Gate/Area"},
                                                    {"finishMoneyCube", "/Gate/Cube"},
                                                    {"finishValueText", "/Gate/Text#Text"}})}),
        json::array({object("Fx"), object("Plane"), object("Area"), object("Cube"),
                     object("Text", json::array({component("Text")}))}));
    try {
        TestWorld w(json{{"objects", {gate}}});
        // Reached only if the constructor did not throw, which must count as a failure.
        ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
        // The message has to name both the field and the component it lacks.
        std::string what = e.what();
        EXPECT_NE(what.find("finishMoneyCube"), std::string::npos) << what;
        EXPECT_NE(what.find("Rigidbody"), std::string::npos) << what;
    }
}

// Loads a zone with an optional stored best and offers the board, the win and the store to the
// score tests.
struct Zone {
    TestWorld world;
    FinishController* finish;
    explicit Zone(std::optional<int> stored) : world(zoneScene()) {
        // The best is written before the first frame, so it is in place when the board is first
        // positioned. With no value the key stays absent, which is not the same as a stored 0.
        if (stored) world.rt().store().setInt(keys::kMaxScore, *stored);
        world.frames(1);
        finish = world.get<FinishController>("/Zone");
    }
    Vec3 board() {
        Object* b = world.find("/ScoreBoard");
        // A missing board gives NaN, which equals nothing, so the comparison fails instead of
        // reading through a null pointer.
        return b ? b->transform().position() : Vec3(NAN);
    }
    // Sets the score directly, so no runner has to pass the finish points, and then wins through
    // the manager as the game does.
    void win(int score) {
        finish->currentScore = score;
        world.rt().invoke("/Managers", "GameManager", "WinGame", {});
    }
    std::optional<int> stored() {
        KeyValueStore& s = world.rt().store();
        // Asks for the key first, because a plain read could not tell a missing best from a stored
        // 0.
        if (!s.hasKey(keys::kMaxScore)) return std::nullopt;
        return s.getInt(keys::kMaxScore);
    }
};

// The board stands 5 beyond its finish point, and the points are 12 apart: point 3 gives z = 100 +
// 36 + 5 = 141.
Vec3 beside(int point) {
    return {0.0f, 10.0f, kZoneZ + 12.0f * static_cast<float>(point) + 5.0f};
}
// The resting place far below the road, used whenever there is no finish point to stand beside.
const Vec3 kHidden{0.0f, -25.0f, 0.0f};

TEST(FinishScore, BoardAndStoredBestFollowEachWin) {
    // One win with the state before and after it. An empty optional means that the key must not
    // exist.
    struct Case {
        const char* name;
        std::optional<int> stored;
        Vec3 boardAtStart;
        int score;
        std::optional<int> storedAfter;
        Vec3 boardAfter;  // a new best slides in from x 5; otherwise the board stays put
    };
    // Scores are indices of finish points, so a score of 0 with nothing stored is a real first
    // best, while -1 must store nothing.
    const Case cases[] = {
        {"first best", std::nullopt, kHidden, 0, 0, beside(0)},
        {"better best", 1, beside(1), 3, 3, beside(3)},
        {"equal", 1, beside(1), 1, 1, beside(1)},
        {"worse", 2, beside(2), 1, 2, beside(2)},
        {"no finish point passed", std::nullopt, kHidden, -1, std::nullopt, kHidden},
        // A best from a longer level has no finish point here: the board stays out of sight.
        {"stored best beyond this level", 9, kHidden, 4, 9, kHidden},
        {"score beyond the list", std::nullopt, kHidden, 8, 8, kHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zone z(c.stored);
        // A fresh zone starts at -1, so a win without any finish point passed cannot be taken for
        // point 0.
        EXPECT_EQ(z.finish->currentScore, -1);
        EXPECT_EQ(z.board(), c.boardAtStart);
        z.win(c.score);
        // A slide is expected only for a new best that has a visible place. "better best" starts
        // at x 5; "equal" changes nothing and stays at 0; "score beyond the list" is stored but
        // stays hidden, so its x does not change.
        const bool slides = c.boardAfter != c.boardAtStart || c.storedAfter != c.stored;
        EXPECT_EQ(z.board().x, slides && c.boardAfter != kHidden ? 5.0f : c.boardAtStart.x);
        // Longer than the 30 frames that the slide takes, so the board has come to rest.
        z.world.frames(40);
        EXPECT_EQ(z.stored(), c.storedAfter);
        EXPECT_EQ(z.board(), c.boardAfter);
    }
}

TEST(FinishScore, NewBestSlidesTheBoardInFromTheSideLinearly) {
    Zone z(0);
    z.win(2);
    // Height and z are right at once and only x is animated. For point 2, z is 100 + 24 + 5 = 129.
    EXPECT_EQ(z.board(), Vec3(5.0f, 10.0f, beside(2).z));
    z.world.frames(15);
    // Half of the 30 frames covers half of the 5 units; an eased slide could agree here as well,
    // but the end must then be exact.
    EXPECT_NEAR(z.board().x, 2.5f, 1e-4f);
    z.world.frames(15);
    EXPECT_EQ(z.board(), beside(2));
}

TEST(FinishScore, OnlyTheWinHandlerIsSubscribedWhileEnabled) {
    TestWorld w(zoneScene());
    w.frames(1);
    // The events are shared by the whole program, so the test compares changes in the number of
    // handlers and not fixed totals.
    const std::size_t win = GameManager::OnGameWin.size();
    const std::size_t start = GameManager::OnGameStart.size();
    w.find("/Zone")->setActive(false);
    EXPECT_EQ(GameManager::OnGameWin.size(), win - 1);
    EXPECT_EQ(GameManager::OnGameStart.size(), start);
    w.find("/Zone")->setActive(true);
    // Enabling must add the handler exactly once, which brings the count back to where it was.
    EXPECT_EQ(GameManager::OnGameWin.size(), win);
}

}  // namespace
}  // namespace sawline
