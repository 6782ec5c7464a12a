// The autoplay player: what it does with what it sees, what its eyes read off a scene, and that
// it reaches the game only through the window's pointer events.

#include "app/autoplay.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/window_input.h"
#include "game/register_game.h"
#include "platform/analytics.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
// Tests the autoplay chain piece by piece and then whole. Hand-made Sights go into the player, and
// its pointer actions and aim are checked; then Eyes fill a Sight from a small built scene. Last,
// a driver plays the bundled level through the window while its mouse events are recorded, and a
// second run gets those events alone and must end the same. The player remembers what it did in
// earlier frames, so the steering tests first take it through the shop to a held finger.
constexpr float kDt = 1.0f / 60.0f;

// Button centres on the screen, with 360 as the middle column. kSaw is the point the eyes test
// below works out for its SawButton.
const Vec2 kStart{360, 850}, kFire{130, 170}, kRange{360, 170}, kSaw{590, 170}, kNext{360, 440};

// A shop screen whose three upgrades can each be dimmed through a flag. The start button stays
// lit, so the player has a way out of the shop even with all upgrades dimmed.
Sight shopSight(bool fire = true, bool range = true, bool saw = true) {
    Sight s;
    s.sceneSerial = 1;
    s.buttons = {{ButtonRole::start, kStart, true},
                 {ButtonRole::fireRate, kFire, fire},
                 {ButtonRole::range, kRange, range},
                 {ButtonRole::saw, kSaw, saw}};
    return s;
}

// A view of the road. Feeding the same Sight for several frames keeps `travelled` unchanged, which
// to the player means that the runner is not getting any further.
Sight runSight(std::vector<SeenThing> ahead, float lateral = 0.0f, float travelled = 100.0f) {
    Sight s;
    s.sceneSerial = 1;
    s.onRoad = true;
    s.lateral = lateral;
    s.travelled = travelled;
    s.ahead = std::move(ahead);
    return s;
}

SeenThing gate(float ahead, float lateral, GateLabel label, int value) {
    SeenThing t;
    t.kind = ThingKind::gate;
    t.ahead = ahead;
    t.lateral = lateral;
    t.label = label;
    t.value = value;
    return t;
}

// For things that are not gates; label and value keep their defaults.
SeenThing thing(ThingKind kind, float ahead, float lateral) {
    SeenThing t;
    t.kind = kind;
    t.ahead = ahead;
    t.lateral = lateral;
    return t;
}

// Plays `frames` frames of one sight; the actions of the last frame with any.
std::vector<PointerAction> playFor(Autoplayer& p, const Sight& s, int frames) {
    // `out` is cleared before each frame, so `last` holds the actions of one frame and not a pile
    // of them. It stays empty if no frame brought an action.
    std::vector<PointerAction> last, out;
    for (int i = 0; i < frames; ++i) {
        out.clear();
        p.play(s, kDt, out);
        if (!out.empty()) last = out;
    }
    return last;
}

// A player that has shopped nothing (all dimmed) and holds the screen after the start tap.
Autoplayer running(AutoplayOptions options = {}) {
    // With the upgrades dimmed, the first thing to press is start. playFor returns the last frame
    // that had actions, so finding a lone press there shows that no release came after it and the
    // finger is still down.
    Autoplayer p(options);
    std::vector<PointerAction> a = playFor(p, shopSight(false, false, false), 40);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].kind, PointerAction::Kind::press);
    EXPECT_EQ(a[0].position, kStart);
    EXPECT_TRUE(p.holding());
    return p;
}

TEST(Autoplay, SteersToTheBetterGateAroundObstaclesAtPickups) {
    struct Case {
        const char* what;
        std::vector<SeenThing> ahead;
        // Where the player should aim, sideways from the middle of the road; negative is left.
        float target;
    };
    // Most scenes put the choice at 2.3 on either side, so the sign of the target tells which one
    // won. The obstacle behind the gate stands at -2.5, almost in line with the gate at -2.3, and
    // must not pull the aim away while the gate is nearer. In the last case the +4 at 20 decides,
    // although a +9 waits on the other side at 45.
    const Case cases[] = {
        {"fire rate +6 beats range -4",
         {gate(30, -2.3f, GateLabel::fireRate, 6), gate(30, 2.3f, GateLabel::range, -4)},
         -2.3f},
        {"range +8 beats fire rate -6",
         {gate(30, -2.3f, GateLabel::fireRate, -6), gate(30, 2.3f, GateLabel::range, 8)},
         2.3f},
        {"the twist beats a small fire rate",
         {gate(30, -2.3f, GateLabel::fireRate, 3), gate(30, 2.3f, GateLabel::twist, 0)},
         2.3f},
        {"a lone bad gate is passed by", {gate(30, 0.0f, GateLabel::fireRate, -3)}, 3.6f},
        {"an obstacle in the way is dodged", {thing(ThingKind::obstacle, 12, 0.0f)}, 2.3f},
        {"an obstacle aside is left alone", {thing(ThingKind::obstacle, 12, -2.5f)}, 0.0f},
        {"an obstacle beyond the chosen gate waits",
         {gate(10, -2.3f, GateLabel::fireRate, 6), thing(ThingKind::obstacle, 20, -2.5f)},
         -2.3f},
        {"a block to shoot", {thing(ThingKind::block, 20, 1.5f)}, 1.5f},
        {"the nearer gate pair first",
         {gate(20, 2.3f, GateLabel::range, 4), gate(20, -2.3f, GateLabel::range, -4),
          gate(45, -2.3f, GateLabel::fireRate, 9)},
         2.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new player for each case, so no aim carries over from the one before.
        Autoplayer p = running();
        std::vector<PointerAction> moves = playFor(p, runSight(c.ahead), 12);
        EXPECT_NEAR(p.target(), c.target, 1e-4f);
        // With a target of 0 the runner, at lateral 0, is already in place, so no move is asked
        // for.
        if (std::abs(c.target) > 0.1f) {
            // The held finger slides toward the aim, not lifted: a move the right way.
            ASSERT_EQ(moves.size(), 1u);
            EXPECT_EQ(moves[0].kind, PointerAction::Kind::move);
            // The finger went down at kStart, so x above 360 means a slide to the right, which
            // must go with a positive target.
            EXPECT_EQ(moves[0].position.x > kStart.x, c.target > 0.0f);
        }
    }
}

TEST(Autoplay, KeepsTheFingerStillAtTheStationAndLiftsItAtTheEdge) {
    Autoplayer p = running();
    // Standing at the station (the road distance does not change): no move, however far the aim.
    Sight station = runSight({thing(ThingKind::station, 0.5f, 0.0f)}, -3.0f);
    std::vector<PointerAction> out;
    // The first four frames may still bring a move and are not judged; from the fifth on each
    // frame must be silent, although the runner is 3 to the left of the station.
    for (int i = 0; i < 30; ++i) {
        out.clear();
        p.play(station, kDt, out);
        if (i >= 4) {
            EXPECT_TRUE(out.empty()) << "frame " << i;
        }
    }

    // Far off its aim with the finger near the right edge of the screen: it lifts the finger and
    // puts it down in the middle, then slides on.
    Autoplayer q = running();
    // From -20 to an aim of 3.6 is 23.6 to the right, more than the finger can cover before it
    // nears the edge.
    Sight far = runSight({thing(ThingKind::block, 20, 3.6f)}, -20.0f);
    // Actions are joined across frames, so the press may come in a later frame than the release,
    // as long as nothing lies between them.
    std::vector<PointerAction::Kind> kinds;
    for (int i = 0; i < 40; ++i) {
        out.clear();
        q.play(far, kDt, out);
        for (const PointerAction& a : out)
            kinds.push_back(a.kind);
    }
    auto lift = std::find(kinds.begin(), kinds.end(), PointerAction::Kind::release);
    ASSERT_NE(lift, kinds.end());
    ASSERT_NE(lift + 1, kinds.end());
    EXPECT_EQ(*(lift + 1), PointerAction::Kind::press);
}

TEST(Autoplay, ShopsByItsStrategyThenStartsAndTapsNextAfterAWin) {
    // Collects where the first `count` presses land while the shop never changes. Releases are
    // skipped, since a tap is a press and a release. The 600 frames, 10 s of play, end the loop
    // for a player that stops pressing; the list is then too short and the comparison fails.
    auto taps = [](ShopStrategy strategy, Sight shop, int count) {
        AutoplayOptions o;
        o.strategy = strategy;
        Autoplayer p(o);
        std::vector<Vec2> presses;
        std::vector<PointerAction> out;
        for (int f = 0; f < 600 && static_cast<int>(presses.size()) < count; ++f) {
            out.clear();
            p.play(shop, kDt, out);
            for (const PointerAction& a : out)
                if (a.kind == PointerAction::Kind::press) presses.push_back(a.position);
        }
        return presses;
    };
    // The preferred upgrade is bought again while it stays lit; it is not a single purchase.
    EXPECT_EQ(taps(ShopStrategy::fireRateFirst, shopSight(), 2), (std::vector<Vec2>{kFire, kFire}));
    EXPECT_EQ(taps(ShopStrategy::rangeFirst, shopSight(), 1), (std::vector<Vec2>{kRange}));
    EXPECT_EQ(taps(ShopStrategy::sawsFirst, shopSight(), 1), (std::vector<Vec2>{kSaw}));
    // With the saw dimmed, this strategy falls back to fire rate instead of waiting or starting.
    EXPECT_EQ(taps(ShopStrategy::sawsFirst, shopSight(true, true, false), 1),
              (std::vector<Vec2>{kFire}));
    // The fourth tap returns to fire rate, which shows the cycle closing.
    EXPECT_EQ(taps(ShopStrategy::balanced, shopSight(), 4),
              (std::vector<Vec2>{kFire, kRange, kSaw, kFire}));
    // A button that stays lit cannot keep the player in the shop: it starts after the cap.
    std::vector<Vec2> all = taps(ShopStrategy::balanced, shopSight(), Autoplayer::kMaxShopTaps + 1);
    ASSERT_EQ(all.size(), static_cast<std::size_t>(Autoplayer::kMaxShopTaps + 1));
    EXPECT_EQ(all.back(), kStart);

    for (bool playOn : {true, false}) {
        SCOPED_TRACE(playOn);
        AutoplayOptions o;
        o.playOn = playOn;
        Autoplayer p = running(o);
        // The win screen as the player sees it: off the road, with just the next button.
        Sight won;
        won.sceneSerial = 1;
        won.buttons = {{ButtonRole::next, kNext, true}};
        std::vector<PointerAction> out;
        // The player came from running() with its finger down, so a single frame must bring the
        // release and nothing else.
        p.play(won, kDt, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].kind, PointerAction::Kind::release);  // lets go of the screen
        // That release is spent, so another one within these 70 frames can only end a new press,
        // the tap on next. Without playOn the player must do nothing more.
        std::vector<PointerAction> later = playFor(p, won, 70);
        if (playOn) {
            ASSERT_FALSE(later.empty());
            EXPECT_EQ(later.front().kind, PointerAction::Kind::release);  // the tap's end
        } else {
            EXPECT_TRUE(later.empty());
        }
    }
}

TEST(Autoplay, EyesReadTheRoadTheGatesAndTheButtons) {
    // The text is an object name followed by the caption. A text that fits no known button gives
    // `other`.
    EXPECT_EQ(buttonRole("FireRateButton FIRE RATE 300"), ButtonRole::fireRate);
    EXPECT_EQ(buttonRole("StartPanel TAP TO START"), ButtonRole::start);
    EXPECT_EQ(buttonRole("NextButton NEXT"), ButtonRole::next);
    EXPECT_EQ(buttonRole("Settings SOUND"), ButtonRole::other);

    // Builds a gate from the template, overriding its type and value and placing it by distance
    // along the road with a sideways offset x.
    auto gateAt = [](const std::string& name, float distance, float x, const char* type,
                     int value) {
        return json{
            {"instance", "templates/gate.json"},
            {"name", name},
            {"override",
             {{"#Gate", {{"types", type}, {"gateValue", value}}},
              {"#PathAnchor",
               {{"path", "/Road#RoadPath"}, {"distance", distance}, {"offset", {x, 0, 0}}}}}}};
    };
    // A straight road of 100 with the carrier at 10 and the runner 1.5 to the side. The gates at
    // 40 are therefore 30 ahead, and the one at 95 is 85 ahead, too far to be seen.
    json scene = {
        {"objects",
         {{{"name", "Road"},
           {"components", {{{"type", "RoadPath"}, {"anchors", {{0, 0, 0}, {0, 0, 100}}}}}}},
          {{"name", "Carrier"},
           {"components",
            {{{"type", "RoadFollower"}, {"path", "/Road#RoadPath"}, {"travelledDistance", 10}}}},
           {"children", {{{"name", "Runner"}, {"position", {1.5, 0, 0}}}}}},
          gateAt("Left", 40, -2.3f, "fireRateDoorPositive", 6),
          gateAt("Right", 40, 2.3f, "rangeDoorNegative", -4),
          gateAt("TooFar", 95, 0.0f, "twistDoor", 0),
          {{"name", "UI"},
           {"components", {{{"type", "Canvas"}}}},
           {"children",
            {{{"name", "SawButton"},
              {"position", {230, -470, 0}},
              {"components",
               {{{"type", "RectTransform"}, {"size", {200, 200}}},
                {{"type", "Button"}, {"interactable", false}}}}}}}}}}};
    test::TestWorld world(scene);
    world.frames(2);
    Eyes eyes;
    Sight s;
    eyes.look(world.rt().scene(), s);
    ASSERT_TRUE(s.onRoad);
    EXPECT_NEAR(s.lateral, 1.5f, 1e-4f);
    EXPECT_NEAR(s.travelled, 10.0f, 1e-4f);
    ASSERT_EQ(s.ahead.size(), 2u);  // the twist gate is out of sight
    // Both gates are equally far, so the test picks them by side and does not rely on their order
    // in the list.
    const SeenThing& left = s.ahead[0].lateral < 0.0f ? s.ahead[0] : s.ahead[1];
    const SeenThing& right = s.ahead[0].lateral < 0.0f ? s.ahead[1] : s.ahead[0];
    EXPECT_NEAR(left.ahead, 30.0f, 0.1f);
    EXPECT_NEAR(left.lateral, -2.3f, 1e-3f);
    EXPECT_EQ(left.label, GateLabel::fireRate);
    EXPECT_EQ(left.value, 6);
    EXPECT_EQ(right.label, GateLabel::range);
    EXPECT_EQ(right.value, -4);
    // A dimmed button is still reported, marked as not interactable, so the player can tell it
    // from one that is absent.
    ASSERT_EQ(s.buttons.size(), 1u);
    EXPECT_EQ(s.buttons[0].role, ButtonRole::saw);
    EXPECT_FALSE(s.buttons[0].interactable);
    // The button sits at (230, -470) from the canvas centre (360, 640): 360 + 230 = 590 and 640 -
    // 470 = 170.
    EXPECT_EQ(s.buttons[0].center, Vec2(590, 170));
    // Looking again at the same scene must keep the serial, so a change of serial can stand for a
    // new scene.
    const std::uint64_t serial = s.sceneSerial;
    eyes.look(world.rt().scene(), s);
    EXPECT_EQ(s.sceneSerial, serial);
}

// Feeds recorded mouse events through the window's input, nothing else.
class Replay final : public InputSource {
  public:
    explicit Replay(const std::vector<std::vector<SDL_Event>>& frames) : frames_(frames) {}
    // Uses up one recorded frame per call. After the recording ends no events are fed, but the
    // window input is still applied.
    void sample(Input& input, Runtime& runtime) override {
        if (next_ < frames_.size())
            for (const SDL_Event& e : frames_[next_])
                window_.handle(e);
        ++next_;
        window_.apply(input, runtime);
    }

  private:
    // A reference, so the recording must outlive the replay.
    const std::vector<std::vector<SDL_Event>>& frames_;
    std::size_t next_ = 0;
    // Has no driver, so pointer input can come from the recorded events alone.
    WindowInput window_{nullptr};
};

// Gathers what a run leaves behind as one JSON value, so two runs can be compared with ==. Both
// carrier and runner must exist in the scene, as their pointers are used directly.
json outcome(Runtime& rt) {
    json out;
    for (const auto& e : rt.store().entries())
        out["store"][e.key] = e.isInt ? json(e.intValue) : json(e.floatValue);
    for (const auto& r : rt.analytics().reports())
        out["analytics"].push_back(toJson(r));
    const Object* carrier = rt.scene()->findPath("/Carrier");
    const Object* runner = rt.scene()->findPath("/Carrier/Runner");
    out["carrier"] = {carrier->transform().position().x, carrier->transform().position().z};
    out["runner"] = runner->transform().localPosition().x;
    return out;
}

TEST(Autoplay, PlaysTheBundledLevelThroughTheWindowsPointerEventsAlone) {
    Registry registry;
    registerAllComponents(registry);
    RuntimeConfig config;
    config.contentRoot = test::repositoryContent();
    constexpr int kFrames = 1500;

    std::vector<std::vector<SDL_Event>> recorded;
    json played;
    {
        // This runtime ends with the block; the replay below shares none of its state, just the
        // recording and the outcome.
        Runtime rt(registry, config);
        rt.loadScene("main");
        WindowInput window(nullptr);
        // Adds to the newest entry, so the loop must append that entry before it runs the frame;
        // back() on an empty vector is undefined.
        window.setListener([&](const SDL_Event& e) { recorded.back().push_back(e); });
        AutoplayOptions o;
        o.skill = 0.5f;  // with reaction delay and aim noise
        AutoplayDriver driver(o);
        window.setDriver(&driver);
        rt.setInputSource(&window);
        for (int f = 0; f < kFrames; ++f) {
            recorded.emplace_back();
            rt.frame(kDt);
        }
        // rt was declared before the window and is destroyed after it, so the pointer is dropped
        // while the window still exists.
        rt.setInputSource(nullptr);
        played = outcome(rt);
    }
    // It shopped, started, ran and steered.
    EXPECT_GE(played["store"].value("pressFireRateValue", 0), 1) << played.dump();
    EXPECT_EQ(played["analytics"][1]["event"], "levelStarted");
    // Index 1 is z, the distance down the road.
    EXPECT_GT(played["carrier"][1].get<float>(), 150.0f);

    Runtime rt(registry, config);
    rt.loadScene("main");
    Replay replay(recorded);
    rt.setInputSource(&replay);
    // The same number of frames and the same step as the recorded run; with either changed, events
    // would meet the game at other moments.
    for (int f = 0; f < kFrames; ++f)
        rt.frame(kDt);
    rt.setInputSource(nullptr);
    // Exact equality, floats included. Had the driver touched the game by any other way, the
    // replay would miss that and end differently.
    EXPECT_EQ(outcome(rt), played);
}

}  // namespace
}  // namespace sawline
