// The bundled stack-runner level played headless with and without its swipe script, and the
// scene-data errors of the stack components.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/headless.h"
#include "platform/codec.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The start items and the loose cubes make 13 items in all, the total the swiped run must account
// for. The 16 spots exceed that, so every index in the line has a spot in the dump.
constexpr int kCubes = 11;
constexpr int kStartItems = 2;
constexpr int kSpots = 16;

struct LevelRun {
    json summary;
    // Gives the fields of the first component of that type, or null if the object has none, which
    // is why the tests assert is_object() first. The summary is read as const here, so indexing
    // does not add a missing key: the path has to be one that play() dumped.
    json fields(const std::string& path, const std::string& type) const {
        for (const json& c : summary["objects"][path]["components"]) {
            if (c["type"] == type) return c["fields"];
        }
        return nullptr;
    }
    const json& object(const std::string& path) const { return summary["objects"][path]; }
    static Vec3 position(const json& o) {
        return {o["position"][0], o["position"][1], o["position"][2]};
    }
};

LevelRun play(bool withScript) {
    HeadlessOptions opt;
    opt.contentRoot = test::repositoryContent();
    opt.scene = "stack";
    if (withScript) opt.input = test::repositoryContent() / "scripts" / "stack_demo.jsonl";
    opt.frames = 1200;
    opt.dump = {"/Track/Runner"};
    // Each cube is dumped under both parents, because collecting it moves it from "/Track/Cubes"
    // to the runner and so changes its path.
    for (int i = 0; i < kCubes; ++i) {
        opt.dump.push_back("/Track/Runner/Cube" + std::to_string(i));
        opt.dump.push_back("/Track/Cubes/Cube" + std::to_string(i));
    }
    for (int i = 0; i < kSpots; ++i)
        opt.dump.push_back("/Track/Spots/Spot" + std::to_string(i));
    HeadlessResult r = runHeadless(opt);
    // A failed run is recorded but does not stop play(), so the caller still gets the summary to
    // examine.
    EXPECT_EQ(r.exitCode, 0) << r.error;
    return LevelRun{r.summary};
}

// A cube counts only if it is still at its first path and still tagged "cube"; collecting changes
// both. A null entry is therefore not an error but a cube that has gone.
int leftOnTheRoad(const LevelRun& run) {
    int n = 0;
    for (int i = 0; i < kCubes; ++i) {
        const json& o = run.object("/Track/Cubes/Cube" + std::to_string(i));
        if (!o.is_null() && o["tag"] == "cube") ++n;
    }
    return n;
}

TEST(StackLevel, SwipingCollectsEveryRowThenTheHoleAndTheFinishTakeTheLine) {
    LevelRun run = play(true);
    json stack = run.fields("/Track/Runner", "Stack");
    ASSERT_TRUE(stack.is_object());
    EXPECT_EQ(leftOnTheRoad(run), 0);
    const std::size_t line = stack["childArray"].size();
    const std::size_t dropped = stack["insObjects"].size();
    // No item may be lost or doubled between the two lists: with 3 dropped, the line must hold the
    // other 10.
    EXPECT_EQ(line + dropped, std::size_t{kStartItems + kCubes});
    // The hole took every second item from the front of the line: three of them.
    EXPECT_EQ(dropped, 3u);
    EXPECT_EQ(stack["sortNumber"], 1);
    EXPECT_EQ(stack["holeInNumber"], 3);
    // The finish line stopped the runner and sent every item to the spot of its index.
    EXPECT_TRUE(stack["isFinish"].get<bool>());
    EXPECT_FALSE(stack["enabled"].get<bool>());
    Vec3 runner = LevelRun::position(run.object("/Track/Runner"));
    EXPECT_NEAR(runner.z, -139.3f, 0.2f);  // the track is turned half round
    EXPECT_NEAR(runner.x, 0.0f, 0.05f);    // back in the middle after the last swipe
    // The tally starts at 3, gains one for each collected cube and loses one for each item dropped
    // or sent to a spot: 3 + 11 - 3 - 10 = 1. The two start items never raised it.
    EXPECT_EQ(stack["childArrayValue"],
              3 + kCubes - static_cast<int>(dropped) - static_cast<int>(line));
    for (std::size_t k = 0; k < line; ++k) {
        SCOPED_TRACE(k);
        std::string path = stack["childArray"][k].get<std::string>();
        // rfind with position 0 is a prefix test. The start items are not in the dump, so looking
        // one up by path would fail.
        if (path.rfind("/Track/Runner/Cube", 0) != 0) continue;  // the remaining start item
        const json& item = run.object(path);
        ASSERT_TRUE(item.is_object()) << path;
        EXPECT_EQ(item["tag"], "Untagged");
        Vec3 at = LevelRun::position(item);
        Vec3 spot = LevelRun::position(run.object("/Track/Spots/Spot" + std::to_string(k)));
        EXPECT_LT(glm::length(at - spot), 1e-3f);
    }
}

TEST(StackLevel, WithoutSwipesTheSideRowsStayOnTheRoad) {
    LevelRun run = play(false);
    json stack = run.fields("/Track/Runner", "Stack");
    ASSERT_TRUE(stack.is_object());
    EXPECT_EQ(leftOnTheRoad(run), 6);
    // Five of the eleven cubes are collected, so line and dropped together hold 2 + 5 = 7. How
    // they divide between the two lists is left open here.
    EXPECT_EQ(stack["childArray"].size() + stack["insObjects"].size(),
              std::size_t{kStartItems + kCubes - 6});
    EXPECT_TRUE(stack["isFinish"].get<bool>());
}

// Each case loads a scene with a single faulty component. In the finishPositions case the first
// entry names the existing "/Runner", so the message has to point at entry 1.
TEST(StackSceneData, OutOfRangeValuesAreLoadErrorsNamingTheField) {
    struct Case {
        json component;
        std::string where;
        std::string what;
    };
    std::vector<Case> cases = {
        {test::component("Stack", {{"rotationSpeed", -1}}), "/rotationSpeed", "must be at least 0"},
        {test::component("Stack", {{"finishPositions", {"/Runner", nullptr}}}), "/finishPositions",
         "entry 1 must name an object"},
        {test::component("PlayerControllerTwo", {{"workingArea", -2}}), "/workingArea",
         "must be at least 0"},
        {test::component("PlayerControllerTwo", {{"rotationLimit", -5}}), "/rotationLimit",
         "must be at least 0"},
        {test::component("StackHole", {{"holeInNumber", -1}}), "/holeInNumber",
         "must be at least 0"},
        {test::component("StackFinish", {{"finishCamera", "/Nowhere"}}), "finishCamera", "Nowhere"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        json scene = {
            {"objects", json::array({test::object("Runner", json::array({c.component}))})}};
        try {
            test::TestWorld world(scene);
            ADD_FAILURE() << "loaded";
        } catch (const LoadError& e) {
            std::string message = e.what();
            // A `where` that starts with a slash is a field path and must follow "components/0"
            // directly. For one without it, as with finishCamera, only the component's own path is
            // required.
            EXPECT_NE(message.find("components/0" + (c.where[0] == '/' ? c.where : "")),
                      std::string::npos)
                << message;
            EXPECT_NE(message.find(c.what), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace sawline
