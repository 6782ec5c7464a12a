// The game flow: start control, game events, state and analytics reports, level progression
// across scene reloads.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/progress_keys.h"
#include "flow/start_event.h"
#include "flow/state_manager.h"
#include "game/register_game.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// Managers, three level objects (active in the data, so the manager has to switch them) and
// the start control.
constexpr const char* kLevelsScene = R"({"objects": [
    {"name": "Managers", "components": [
        {"type": "GameManager"}, {"type": "StateManager"},
        {"type": "LevelManager", "levels": ["/Levels/L1", "/Levels/L2", "/Levels/L3"]}]},
    {"name": "Levels", "children": [{"name": "L1"}, {"name": "L2"}, {"name": "L3"}]},
    {"name": "UI", "children": [{"name": "Start", "components": [{"type": "StartEvent"}]}]}]})";

// Runs the real components on a scene file in a temporary directory. The accessors look up the
// scene and its managers on each call, because a reload replaces them and a kept pointer would
// dangle.
class Flow : public ::testing::Test {
  protected:
    // Does not load the scene yet, so a test can first put progress into the store and see how the
    // managers react to it.
    Flow() {
        registerAllComponents(reg_);
        // The file lies under scenes with the name level, which is how loadScene("level") finds it
        // below the content root.
        fs::path file = dir_.path() / "scenes" / "level.json";
        fs::create_directories(file.parent_path());
        std::ofstream(file) << kLevelsScene;
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        // A fixed seed makes the random level picks repeat from one run of the tests to the next.
        cfg.seed = 11;
        rt_ = std::make_unique<Runtime>(reg_, cfg);
    }
    void load() { rt_->loadScene("level"); }
    void frame() { rt_->frame(1.0f / 60.0f); }
    Scene& scene() { return *rt_->scene(); }
    KeyValueStore& store() { return rt_->store(); }
    StateManager* state() { return StateManager::Instance(scene()); }
    LevelManager* levels() { return LevelManager::Instance(scene()); }
    GameManager* game() { return GameManager::Instance(scene()); }
    StartEvent* start() { return scene().findPath("/UI/Start")->get<StartEvent>(); }
    // Indices of the active level objects.
    std::vector<int> activeLevels() {
        std::vector<int> out;
        for (int i = 0; i < 3; ++i) {
            // Reads the object's own switch, since that is what the level manager is expected to
            // set.
            if (scene().findPath("/Levels")->child(i)->activeSelf()) out.push_back(i);
        }
        return out;
    }
    // Reports other than the initialisations, as "event level {key: value}".
    std::vector<std::string> reports() {
        std::vector<std::string> out;
        for (const auto& r : rt_->analytics().reports()) {
            // Initialisation happens once per scene and would clutter each expected list, so it is
            // counted separately by initializations.
            if (r.event == "initialize") continue;
            std::string s = r.event;
            // The level is optional and is printed only if present: a start reads "levelStarted 1
            // {LevelStarted: 1}", a win just "levelCompleted {LevelCompleted: 1}".
            if (r.level) s += " " + std::to_string(*r.level);
            for (const auto& [key, value] : r.params) {
                s += " {" + key + ": ";
                // A value of another type becomes a visible text, so the comparison fails with a
                // readable message and std::get does not throw.
                s += std::holds_alternative<int>(value) ? std::to_string(std::get<int>(value))
                                                        : std::string("not an int");
                s += "}";
            }
            out.push_back(s);
        }
        return out;
    }
    std::size_t initializations() {
        std::size_t n = 0;
        for (const auto& r : rt_->analytics().reports())
            n += r.event == "initialize" ? 1 : 0;
        return n;
    }

    // Members are destroyed in reverse order, so the runtime goes first, while the registry it was
    // built with and its content directory still exist.
    TempDir dir_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
};

using Strings = std::vector<std::string>;

TEST_F(Flow, TwoStartRequestsRaiseTheGameStartOnce) {
    load();
    frame();
    start()->OnMouseDowns();
    // The second request must have no effect: the single report below would otherwise appear
    // twice.
    start()->OnMouseDowns();
    EXPECT_TRUE(start()->gameStarted);
    EXPECT_EQ(reports(), (Strings{"levelStarted 1 {LevelStarted: 1}"}));
    EXPECT_EQ(state()->CurrentState(), GameState::OnStart);
}

TEST_F(Flow, StateFollowsStartThenWinOrLoseWithOneEntryReports) {
    load();
    // Loading alone must not start anything, but it has already set the frame rate and sent the
    // one initialisation.
    EXPECT_EQ(state()->CurrentState(), GameState::None);
    EXPECT_EQ(rt_->clock().targetFrameRate(), 60);
    EXPECT_EQ(initializations(), 1u);
    game()->StartGame();
    EXPECT_EQ(state()->CurrentState(), GameState::OnStart);
    // Each event replaces the parameters instead of adding to them, so the size stays 1 from start
    // to lose.
    ASSERT_EQ(state()->parameters.size(), 1u);
    EXPECT_EQ(std::get<int>(state()->parameters.at("LevelStarted")), 1);
    game()->WinGame();
    EXPECT_EQ(state()->CurrentState(), GameState::OnWin);
    ASSERT_EQ(state()->parameters.size(), 1u);
    EXPECT_EQ(std::get<int>(state()->parameters.at("LevelCompleted")), 1);
    // Only the start control guards against repeats. A second win is reported again, which is why
    // levelCompleted appears twice in the list below.
    game()->WinGame();
    EXPECT_EQ(state()->CurrentState(), GameState::OnWin);
    // Losing after a win is accepted too: the state follows the latest event, whatever came
    // before.
    game()->LoseGame();
    EXPECT_EQ(state()->CurrentState(), GameState::OnLose);
    ASSERT_EQ(state()->parameters.size(), 1u);
    EXPECT_EQ(reports(),
              (Strings{"levelStarted 1 {LevelStarted: 1}", "levelCompleted {LevelCompleted: 1}",
                       "levelCompleted {LevelCompleted: 1}", "levelFailed {LevelFailed: 1}"}));
}

TEST_F(Flow, StateManagerHandlesEachEventOnceAndLetsGoWhenDisabled) {
    load();
    EXPECT_EQ(GameManager::OnGameStart.size(), 1u);
    EXPECT_EQ(GameManager::OnGameLose.size(), 1u);
    EXPECT_EQ(GameManager::OnGameWin.size(), 1u);
    state()->setEnabled(false);
    EXPECT_TRUE(GameManager::OnGameStart.empty());
    EXPECT_TRUE(GameManager::OnGameLose.empty());
    EXPECT_TRUE(GameManager::OnGameWin.empty());
    // Raised with no handler left, so nothing may be reported.
    GameManager::OnGameWin.raise();
    EXPECT_TRUE(reports().empty());
    state()->setEnabled(true);
    // One report and not two shows that enabling subscribed the handler a single time.
    GameManager::OnGameWin.raise();
    EXPECT_EQ(reports(), (Strings{"levelCompleted {LevelCompleted: 1}"}));
}

TEST_F(Flow, FreshInstallStartsAtTheFirstLevel) {
    load();
    EXPECT_TRUE(store().hasKey(keys::kLevel));
    // The default of -5 would show through if the key were missing, so the 0 must really have been
    // stored.
    EXPECT_EQ(store().getInt(keys::kLevel, -5), 0);
    // The displayed number is not written until the player advances; until then it reads as 1.
    EXPECT_FALSE(store().hasKey(keys::kLevelText));
    // The stored index counts from 0 and the displayed level from 1, so index 0 is level 1.
    EXPECT_EQ(levels()->GetCurrentLevelIndex(), 1);
    EXPECT_EQ(activeLevels(), std::vector<int>{0});
}

TEST_F(Flow, NextLevelAdvancesBothNumbersAndReloadsAtTheEndOfTheFrame) {
    load();
    // A Ref turns false once its object is destroyed, which lets the test see exactly when the old
    // scene goes away.
    Ref<Object> oldManagers(scene().findPath("/Managers"));
    levels()->LoadNextLevel();
    // Both numbers are stored at once, while the old scene is still alive; only the reload waits
    // for the end of the frame.
    EXPECT_EQ(store().getInt(keys::kLevel), 1);
    EXPECT_EQ(store().getInt(keys::kLevelText), 2);
    EXPECT_TRUE(oldManagers);
    frame();
    EXPECT_FALSE(oldManagers);
    EXPECT_EQ(activeLevels(), std::vector<int>{1});
    // The displayed number and the active index are one apart: object 1 is shown as level 2.
    EXPECT_EQ(levels()->GetCurrentLevelIndex(), 2);
    EXPECT_EQ(state()->CurrentState(), GameState::None);
    EXPECT_EQ(initializations(), 2u);  // once per scene
    // Only the new scene's handlers are left on the program-wide events.
    EXPECT_EQ(GameManager::OnGameStart.size(), 1u);
    EXPECT_EQ(GameManager::OnGameLose.size(), 1u);
    EXPECT_EQ(GameManager::OnGameWin.size(), 1u);
    start()->OnMouseDowns();
    // The start report must carry the new number, so nothing of the old scene's level may be left
    // over.
    EXPECT_EQ(reports(), (Strings{"levelStarted 2 {LevelStarted: 2}"}));
}

TEST_F(Flow, PastTheLastLevelObjectARandomLevelIsStoredAndKept) {
    load();
    // Starting from index 0, the three advances store 1, 2 and 3. There are only objects 0 to 2,
    // so the third load has to pick one at random and store it.
    for (int i = 0; i < 3; ++i) {
        levels()->LoadNextLevel();
        frame();
        EXPECT_EQ(activeLevels().size(), 1u);
    }
    int picked = store().getInt(keys::kLevel);
    EXPECT_GE(picked, 0);
    EXPECT_LE(picked, 2);
    EXPECT_EQ(activeLevels(), std::vector<int>{picked});
    // The displayed number keeps counting, 1 + 3 = 4, and does not follow the random pick.
    EXPECT_EQ(store().getInt(keys::kLevelText), 4);
    EXPECT_EQ(levels()->GetCurrentLevelIndex(), 4);
    // Retrying replays the level that was picked.
    for (int i = 0; i < 3; ++i) {
        // A retry reloads the scene without advancing. As the pick itself was stored, the index is
        // in range again and no new draw takes place.
        levels()->ResetLevel();
        frame();
        EXPECT_EQ(store().getInt(keys::kLevel), picked);
        EXPECT_EQ(activeLevels(), std::vector<int>{picked});
    }
    EXPECT_EQ(store().getInt(keys::kLevelText), 4);
}

TEST_F(Flow, RandomPicksCoverEveryLevelObject) {
    std::vector<int> seen(3, 0);
    for (int i = 0; i < 60; ++i) {
        // Index 3 is the first one past the end, so each load is forced to draw anew.
        store().setInt(keys::kLevel, 3);
        load();
        int picked = store().getInt(keys::kLevel);
        ASSERT_GE(picked, 0);
        ASSERT_LE(picked, 2);
        EXPECT_EQ(activeLevels(), std::vector<int>{picked});
        // The two asserts above keep this index within the three counters.
        ++seen[static_cast<std::size_t>(picked)];
    }
    // Each object has to come up at least once in the 60 draws, which would show a range that
    // leaves out the first or the last.
    for (int n : seen)
        EXPECT_GT(n, 0);
}

TEST_F(Flow, NegativeStoredIndexLeavesEveryLevelInactive) {
    // Only indices past the end are replaced by a draw. A negative one matches no level object, so
    // all of them are switched off and the stored value is kept.
    store().setInt(keys::kLevel, -1);
    load();
    EXPECT_TRUE(activeLevels().empty());
    EXPECT_EQ(store().getInt(keys::kLevel), -1);
}

// Fault: the start control and the state reports dereferenced the managers they look up, so a
// scene without them crashed the game on the first start.
TEST(FlowWithoutManagers, StartAndReportsDoNotNeedEveryManager) {
    TempDir dir;
    Registry reg;
    registerAllComponents(reg);
    fs::path file = dir.path() / "scene.json";
    // There is a start control and a StateManager, but neither a GameManager nor a LevelManager to
    // look up.
    std::ofstream(file) << R"({"objects": [
        {"name": "Start", "components": [{"type": "StartEvent"}]},
        {"name": "State", "components": [{"type": "StateManager"}]}]})";
    RuntimeConfig cfg;
    cfg.contentRoot = dir.path();
    Runtime rt(reg, cfg);
    rt.loadSceneFile(file);
    LogCapture capture(rt.log());
    StartEvent* start = rt.scene()->findPath("/Start")->get<StartEvent>();
    // The request ends in one log line and raises no start event, so no report comes from it.
    start->OnMouseDowns();
    EXPECT_EQ(capture.lines(),
              std::vector<std::string>{"StartEvent: no GameManager to start the game"});
    // Without a LevelManager the reports carry the stored displayed number.
    rt.store().setInt(keys::kLevelText, 5);
    // Raised directly on the shared events, since no GameManager exists to do it.
    GameManager::OnGameStart.raise();
    GameManager::OnGameLose.raise();
    // The three are the initialisation, the start and the loss, in this order, so the checks below
    // begin at index 1.
    ASSERT_EQ(rt.analytics().reports().size(), 3u);
    EXPECT_EQ(rt.analytics().reports()[1].level, 5);
    EXPECT_EQ(std::get<int>(rt.analytics().reports()[2].params.at("LevelFailed")), 5);
    EXPECT_EQ(StateManager::Instance(*rt.scene())->CurrentState(), GameState::OnLose);
}

// Cleans up after itself when its scene goes away.
class SelfRemover : public Component {
  public:
    void onDisabled() override { scene().destroy(object()); }
};

// Fault: unloading walked the scene roots by index, so a root that destroyed itself on the way
// out made the next root miss its onDisabled, and the old StateManager stayed subscribed.
TEST(FlowReload, OnlyTheNewSceneHandlersRemainWhenAnOldRootRemovesItself) {
    TempDir dir;
    Registry reg;
    // The test's own component has to be registered before a scene that names it is loaded.
    reg.add<SelfRemover>("SelfRemover");
    registerAllComponents(reg);
    fs::path file = dir.path() / "scenes" / "level.json";
    fs::create_directories(file.parent_path());
    // The order of the roots matters: Temp removes itself first, which would shift Managers into
    // the place just visited.
    std::ofstream(file) << R"({"objects": [
        {"name": "Temp", "components": [{"type": "SelfRemover"}]},
        {"name": "Managers", "components": [{"type": "GameManager"}, {"type": "StateManager"}]}]})";
    RuntimeConfig cfg;
    cfg.contentRoot = dir.path();
    Runtime rt(reg, cfg);
    rt.loadSceneFile(file);
    // The first round unloads the scene loaded from the file, the second one that came from a
    // reload request.
    for (int i = 0; i < 2; ++i) {
        rt.requestSceneLoad("level");
        rt.frame(1.0f / 60.0f);
        // A StateManager left over from the old scene would make this 2, as the events outlive the
        // scenes.
        EXPECT_EQ(GameManager::OnGameStart.size(), 1u);
        EXPECT_EQ(GameManager::OnGameLose.size(), 1u);
        EXPECT_EQ(GameManager::OnGameWin.size(), 1u);
    }
}

TEST_F(Flow, StoredProgressSurvivesARestart) {
    fs::path storeFile = dir_.path() / "progress.db";
    // Each round has its own Runtime, destroyed at the end of the round, so the second can learn
    // of the progress only from the shared store file.
    for (int run = 0; run < 2; ++run) {
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        cfg.storeFile = storeFile;
        Runtime rt(reg_, cfg);
        rt.loadScene("level");
        LevelManager* lm = LevelManager::Instance(*rt.scene());
        // The first round finds level 1 and advances; the second must then begin at level 2.
        EXPECT_EQ(lm->GetCurrentLevelIndex(), run + 1);
        lm->LoadNextLevel();
        // Lets the requested reload take place before the runtime is shut down.
        rt.frame(1.0f / 60.0f);
    }
}

}  // namespace
}  // namespace sawline
