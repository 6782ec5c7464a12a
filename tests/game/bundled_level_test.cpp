// The bundled level, played through the headless input scripts as a player would.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/input_script.h"
#include "finale/finish_controller.h"
#include "flow/progress_keys.h"
#include "flow/state_manager.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/path.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::TestWorld;

struct BundledLevel {
    std::unique_ptr<TestWorld> world;
    InputScript script;
    explicit BundledLevel(const std::string& scriptName)
        : BundledLevel(InputScript::fromFile(test::repositoryContent() / "scripts" / scriptName)) {}
    explicit BundledLevel(InputScript input) : script(std::move(input)) {
        std::ifstream in(test::repositoryContent() / "scenes" / "main.json");
        world = std::make_unique<TestWorld>(nlohmann::json::parse(in));
        world->rt().setInputSource(&script);
    }
    // Saws that became active this frame (new ones and reused ones).
    int step(std::vector<const Object*>& activeBefore) {
        world->frames(1);
        int fired = 0;
        std::vector<const Object*> active;
        for (Object* o : world->scene().roots()) {
            if (o->name() != "Saw" || !o->activeSelf()) continue;
            active.push_back(o);
            if (std::find(activeBefore.begin(), activeBefore.end(), o) == activeBefore.end())
                ++fired;
        }
        activeBefore = std::move(active);
        return fired;
    }
};

TEST(BundledLevel, RunnerRidesAtThirteenWithinItsWorkingAreaAndTheGunFiresAtTheFireRate) {
    BundledLevel level("level_demo.jsonl");
    auto* follower = level.world->get<RoadFollower>("/Carrier");
    Transform& runner = level.world->find("/Carrier/Runner")->transform();
    std::vector<const Object*> active;
    int shots = 0;
    float minX = 0.0f, maxX = 0.0f;
    for (int frame = 1; frame <= 150; ++frame) {
        shots += level.step(active);
        minX = std::min(minX, runner.localPosition().x);
        maxX = std::max(maxX, runner.localPosition().x);
    }
    ASSERT_TRUE(level.script.error().empty()) << level.script.error();
    // The start tap lands on frame 5; the runner rides from the next frame on.
    EXPECT_FLOAT_EQ(follower->speed, 13.0f);
    EXPECT_NEAR(follower->travelledDistance, 13.0f * 145.0f / 60.0f, 13.0f / 60.0f + 1e-3f);
    // The swipe went right, then left; the runner stayed inside [-4, 4].
    EXPECT_GT(maxX, 1.0f);
    EXPECT_LE(maxX, 4.0f);
    EXPECT_GE(minX, -4.0f);
    // Fire rate 10: the firing clip runs at speed 2, two cycles of 0.5 s per second.
    EXPECT_FLOAT_EQ(GameController::instance->fireRate, 10.0f);
    EXPECT_NEAR(shots, 4 * 145 / 60, 1);
}

TEST(BundledLevel, IsPlayedFromTheStartTapToAWinAtTheFinish) {
    BundledLevel level("level_full.jsonl");
    level.world->frames(3000);
    ASSERT_TRUE(level.script.error().empty()) << level.script.error();
    Runtime& rt = level.world->rt();
    EXPECT_EQ(StateManager::Instance(level.world->scene())->gameState, GameState::OnWin);
    const auto& reports = rt.analytics().reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].event, "levelStarted");
    EXPECT_EQ(reports[2].event, "levelCompleted");
    const KeyValueStore& store = rt.store();
    EXPECT_EQ(store.getInt(keys::kTutorial), 1);
    EXPECT_GE(store.getInt(keys::kMaxScore, -1), 0);
    EXPECT_GT(store.getFloat(keys::kHighScore), 250.0f);  // the distance run
    GameController* gc = GameController::instance.get();
    // The first level teaches steering and firing: the swipe took a fire-rate gate, and the
    // pick-ups paid.
    EXPECT_GT(gc->fireRate, 10.0f);
    EXPECT_GT(store.getFloat(keys::kMoney), 500.0f);
    auto* finish = level.world->get<FinishController>("/Course/Finish");
    EXPECT_EQ(store.getInt(keys::kMaxScore), finish->currentScore);
}

// What the player sees and hears along the run, as the presentation shows it: the hint until
// the start, the caption from the start, the progress bar, the rewards rising away, the
// win panel's tally and a sound for every kind of happening on the first level's way (the
// station's come in the third level; its feedback has its own test).
TEST(BundledLevel, ShowsAndSoundsEveryMomentOfTheRun) {
    BundledLevel level("level_full.jsonl");
    TestWorld& w = *level.world;
    w.frames(3);
    EXPECT_TRUE(w.find("/UI/StartPanel/Hint")->activeSelf());
    EXPECT_EQ(w.get<Text>("/UI/Caption/LevelText")->text(), "\xE5\x85\xB3\xE5\x8D\xA1 1");
    EXPECT_EQ(w.get<Text>("/UI/UpdatePanel/SawButton/Level/Label")->text(), "Lv 1");
    const float startMoney = GameController::instance->money;
    w.frames(3);  // the start tap: the hint goes with the start panel
    EXPECT_FALSE(w.find("/UI/StartPanel/Hint")->activeInHierarchy());
    w.frames(2994);
    ASSERT_TRUE(level.script.error().empty()) << level.script.error();

    EXPECT_GT(w.get<Image>("/UI/MainPanel/Progress/Fill")->fillAmount(), 0.95f);
    EXPECT_FALSE(w.find("/UI/SoldPanel")->activeSelf());  // the chest's "+100" rose away
    ASSERT_TRUE(w.find("/UI/WinPanel")->activeInHierarchy());
    int earned = static_cast<int>(GameController::instance->money - startMoney);
    EXPECT_GT(earned, 0);
    EXPECT_EQ(w.get<Text>("/UI/WinPanel/Coins/Amount")->text(), "+" + std::to_string(earned));
    auto* finish = w.get<FinishController>("/Course/Finish");
    EXPECT_EQ(w.get<Text>("/UI/WinPanel/Score")->text(),
              "x" + std::to_string(finish->currentScore + 1));

    std::set<std::string> heard;
    for (const PlayRecord& p : w.rt().audio().plays())
        heard.insert(p.clip);
    for (const char* clip :
         {"start", "whoosh", "gateBreak", "sawHit", "coin", "collect", "chest", "win"})
        EXPECT_TRUE(heard.count(clip)) << clip;
}

// The shop: a purchase raises the upgrade's level with a till sound; a press on a button that
// cannot be afforded any more is refused with a buzz.
TEST(BundledLevel, TheShopShowsLevelsAndAnswersEveryPress) {
    // The fire-rate button stands at (130, 138) on the 720 x 1280 screen.
    BundledLevel level(InputScript::fromText(
        R"({"frame": 3, "click": "/UI/UpdatePanel/FireRateButton"})"
        "\n"
        R"({"frame": 10, "touches": [{"id": 0, "phase": "began", "x": 130, "y": 138}]})"
        "\n"));
    TestWorld& w = *level.world;
    auto heard = [&](const char* clip) {
        int n = 0;
        for (const PlayRecord& p : w.rt().audio().plays())
            n += p.clip == clip;
        return n;
    };
    w.frames(5);
    EXPECT_EQ(w.get<Text>("/UI/UpdatePanel/FireRateButton/Level/Label")->text(), "Lv 2");
    EXPECT_EQ(heard("purchase"), 1);
    EXPECT_FALSE(w.get<Button>("/UI/UpdatePanel/FireRateButton")->interactable);  // 200 left
    w.frames(6);
    ASSERT_TRUE(level.script.error().empty()) << level.script.error();
    EXPECT_EQ(heard("deny"), 1);
    EXPECT_EQ(heard("purchase"), 1);
}

// A press on the start panel in a scene's first frame (after launch, and after a retry
// reloads the scene) starts a run that rides and steers like any other.
TEST(BundledLevel, AStartInTheSceneFirstFrameRidesAndSteersAfterLaunchAndAfterARetry) {
    std::string text;
    auto line = [&](int frame, const std::string& rest) {
        text += "{\"frame\": " + std::to_string(frame) + ", " + rest + "}\n";
    };
    auto touch = [](const char* phase, int x) {
        return std::string("\"touches\": [{\"id\": 0, \"phase\": \"") + phase +
               "\", \"x\": " + std::to_string(x) + ", \"y\": 900}]";
    };
    for (int first : {1, 101}) {
        line(first, "\"click\": \"/UI/StartPanel\", " + touch("began", 360));
        for (int i = 1; i <= 20; ++i)
            line(first + 10 + i, touch("moved", 360 + 6 * i));
        line(first + 60, touch("ended", 480));
        if (first == 1)
            line(100, R"("invoke": [{"object": "/Managers", "component": "LevelManager", )"
                      R"("op": "ResetLevel"}])");
    }
    BundledLevel level(InputScript::fromText(text));
    for (int end : {99, 199}) {
        level.world->frames(end - static_cast<int>(level.world->rt().clock().frameCount()));
        ASSERT_TRUE(level.script.error().empty()) << level.script.error();
        auto* follower = level.world->get<RoadFollower>("/Carrier");
        EXPECT_FLOAT_EQ(follower->speed, 13.0f) << "frame " << end;
        EXPECT_GT(follower->travelledDistance, 13.0f * 90.0f / 60.0f) << "frame " << end;
        EXPECT_GT(level.world->find("/Carrier/Runner")->transform().localPosition().x, 1.0f)
            << "frame " << end;
    }
}

}  // namespace
}  // namespace sawline
