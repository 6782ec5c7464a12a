// Every bundled level ends: each level of every scene with a runner, played with the strongest
// upgrades bought and the screen held from the start, is won at a finish gate before the runner
// reaches the end of its road. The levels are found in the scenes, so new ones are covered too.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "flow/game_state.h"
#include "flow/progress_keys.h"
#include "flow/state_manager.h"
#include "platform/path.h"
#include "platform/store.h"
#include "shooting/game_controller.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

// Calls `visit` with the path and entry of every component written in a scene file.
void eachComponent(const json& objects, const std::string& parent,
                   const std::function<void(const std::string&, const json&)>& visit) {
    for (const json& o : objects) {
        const std::string path = parent + "/" + o.value("name", "");
        for (const json& c : o.value("components", json::array()))
            visit(path, c);
        eachComponent(o.value("children", json::array()), path, visit);
    }
}

struct Level {
    std::string scene;
    json data;
    int index = 0;
    std::string startPath;  // the object carrying StartEvent
};

// Scenes with a runner and a level list, one entry per level.
std::vector<Level> bundledLevels() {
    std::vector<Level> levels;
    for (const auto& entry :
         std::filesystem::directory_iterator(test::repositoryContent() / "scenes")) {
        std::ifstream in(entry.path());
        json data = json::parse(in);
        int count = 0;
        bool runner = false;
        std::string start;
        eachComponent(data["objects"], "", [&](const std::string& path, const json& c) {
            const std::string type = c.value("type", "");
            if (type == "LevelManager") count = static_cast<int>(c["levels"].size());
            if (type == "PlayerController") runner = true;
            if (type == "StartEvent") start = path;
        });
        if (!runner) continue;
        for (int i = 0; i < count; ++i)
            levels.push_back({entry.path().stem().string(), data, i, start});
    }
    return levels;
}

TEST(EveryLevel, EndsInAWinOnItsRoadWithTheStrongestUpgradesAndTheScreenHeld) {
    const std::vector<Level> levels = bundledLevels();
    ASSERT_GE(levels.size(), 3u);
    for (const Level& level : levels) {
        const std::string name = level.scene + " level " + std::to_string(level.index + 1);
        SCOPED_TRACE(name);
        TestWorld world(level.data);
        Runtime& rt = world.rt();
        rt.store().setInt(keys::kLevel, level.index);
        rt.store().setFloat(keys::kMoney, 1.0e6f);
        rt.loadScene("scene");
        InputScript hold = InputScript::fromText(
            R"({"frame": 2, "touches": [{"id": 0, "phase": "began", "x": 360, "y": 900}], )"
            R"("held": true, "invoke": [{"object": ")" +
            level.startPath + R"(", "component": "StartEvent", "op": "OnMouseDowns"}]})");
        rt.setInputSource(&hold);
        world.frames(1);
        GameController* gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        for (int i = 0; i < GameController::kMaxFireRatePurchases; ++i)
            gc->BuyFireRateFunction();
        for (int i = 0; i < GameController::kMaxRangePurchases; ++i)
            gc->BuyRangeFunction();
        for (int i = 0; i < GameController::kMaxSawPurchases; ++i)
            gc->BuySawFunction();
        ASSERT_EQ(gc->pressBuySaw, GameController::kMaxSawPurchases);

        auto* follower = world.get<RoadFollower>("/Carrier");
        ASSERT_TRUE(follower && follower->path);
        const float length = follower->path->length();
        // The road at the runner's speed, and time for the station's stop.
        const int budget = static_cast<int>((length / 13.0f + 30.0f) * 60.0f);
        StateManager* state = StateManager::Instance(world.scene());
        int frame = 0;
        while (frame < budget && state->gameState != GameState::OnWin) {
            world.frames(1);
            ++frame;
        }
        ASSERT_TRUE(hold.error().empty()) << hold.error();
        EXPECT_TRUE(state->gameState == GameState::OnWin)
            << "no win within " << budget << " frames";
        EXPECT_LT(follower->travelledDistance, length) << "the runner reached the road's end";
        rt.setInputSource(nullptr);
    }
}

}  // namespace
}  // namespace sawline
