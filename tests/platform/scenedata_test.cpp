// Scene and template files: every kind of bad data is one LoadError that names the file, the
// JSON location and what was expected, and leaves nothing behind.

#include "platform/scenedata.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "flow/game_state.h"
#include "game/register_game.h"
#include "platform/codec.h"
#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// TestKnob and TestLabel are two unrelated empty types, so that a reference can name a component
// that exists but is of the wrong kind: "/A#TestLabel" in a TestKnob field is an error.
class TestKnob : public Component {};
class TestLabel : public Component {};
// The pure virtual method makes the type impossible to construct. It can still be registered, and
// the error comes when a scene asks for one.
class TestShape : public Component {
  public:
    virtual float area() const = 0;
};
// Writes a line when created: a scene that fails to load must never get that far.
class TestNoisy : public Component {
  public:
    void onCreate() override { log().write("noisy created"); }
};

// Holds one field for each kind of value the loader is tested with. The defaults satisfy the
// bounds and the check registered below, so a case that sets one field fails because of that field
// and not because of one it left out.
class TestProbe : public Component {
  public:
    // JSON integers are wider than this field. 4294967296 is 2^32 and would be cut down to 0, and
    // 18446744073709551615 is 2^64 - 1 and would turn into -1, so both must be refused before the
    // value is narrowed.
    int count = 0;
    // 1e300 is a valid JSON number but lies far beyond the largest float, about 3.4e38. It is
    // refused as out of range.
    float speed = 0.0f;
    std::string title;
    bool flag = false;
    // Written as an array of exactly three numbers. A wrong length is reported at the field, a
    // wrong element at its index, as in offset/1.
    Vec3 offset{0.0f};
    // Written in scene files as three angles in degrees, not as four quaternion components.
    Quat turn = identityQuat();
    // Takes an object path such as "/B/C" or the file of a template, relative to the content root.
    // A path with a "#Type" part names a component and is refused here.
    Ref<Object> target;
    // Takes "/A#TestKnob" or plain "/A". The short form means the TestKnob on that object, and it
    // is an error if there is none.
    Ref<TestKnob> knob;
    // A null in the JSON list keeps its place as an empty reference, so later elements do not move
    // up.
    std::vector<Ref<Object>> items;
    // Written as the name of the enum member. An unknown name is an error and does not fall back
    // to None.
    GameState state = GameState::None;
    int level = 1;
    // The bound is tested on the float, not on the JSON number: 1e-50 is below the smallest
    // positive float, about 1.4e-45, so it becomes 0 and fails "above 0".
    float weight = 1.0f;
    std::vector<float> steps;
};

// A requirement of the type as a whole, beside the bounds of single fields. The field name passed
// to fail() ends up in the location, so a count of -1 is reported at
// /objects/0/components/0/count.
void checkProbe(const TestProbe& p, const SceneCheck& ctx) {
    if (p.count < 0) ctx.fail("count", "must not be negative");
}

class SceneData : public ::testing::Test {
  protected:
    SceneData() {
        reg_.add<TestKnob>("TestKnob");
        reg_.add<TestLabel>("TestLabel");
        reg_.add<TestShape>("TestShape");
        reg_.add<TestNoisy>("TestNoisy");
        // The order of these calls is the order in which the unknown-field error lists the names,
        // and a case in the table spells out that list. The limits min and max are inclusive, so
        // level accepts 1 and 9, while above is exclusive, so weight refuses 0. For steps, min
        // applies to the elements and maxItems to their number.
        reg_.add<TestProbe>("TestProbe")
            .field("count", &TestProbe::count)
            .field("speed", &TestProbe::speed)
            .field("title", &TestProbe::title)
            .field("flag", &TestProbe::flag)
            .field("offset", &TestProbe::offset)
            .field("turn", &TestProbe::turn)
            .field("target", &TestProbe::target)
            .field("knob", &TestProbe::knob)
            .field("items", &TestProbe::items)
            .field("state", &TestProbe::state)
            .field("level", &TestProbe::level, {.min = 1, .max = 9})
            .field("weight", &TestProbe::weight, {.above = 0})
            .field("steps", &TestProbe::steps, {.min = 0, .maxItems = 3})
            .check(&checkProbe);
        // Brings in the game's own types. The tests use LevelManager and StateManager from it.
        registerAllComponents(reg_);
        RuntimeConfig cfg;
        // The root is a folder inside the temporary directory and not the directory itself, so
        // "../outside.json" climbs out of the root but stays within the directory.
        cfg.contentRoot = dir_.path() / "content";
        // A valid scene is loaded first, so that there is a current scene for a failed load to
        // leave alone.
        writeFile(scene("good"), R"({"objects": [{"name": "Current"}]})");
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        rt_->loadSceneFile(scene("good"));
    }
    fs::path content() const { return dir_.path() / "content"; }
    fs::path scene(const std::string& name) const {
        return content() / "scenes" / (name + ".json");
    }
    // The error of loading `json` as scenes/scene.json; empty when it loads.
    std::string errorOf(const std::string& json) {
        // Calls share one file name and overwrite it, so the expected start of the message is the
        // same for all of them.
        writeFile(scene("scene"), json);
        try {
            // On success this replaces the current scene. An exception of another type is not
            // caught here and fails the test.
            rt_->loadSceneFile(scene("scene"));
        } catch (const LoadError& e) {
            return e.what();
        }
        return {};
    }
    // What errors call scenes/scene.json.
    std::string display() const {
        // Messages show the file from the content root's own folder name on, here
        // content/scenes/scene.json, without the path of the temporary directory.
        return (content().filename() / "scenes" / "scene.json").string();
    }

    TempDir dir_;
    Registry reg_;
    // Last member, so it is destroyed before the registry and the directory it was set up with.
    std::unique_ptr<Runtime> rt_;
};

// A row passes when loading json fails with a single line that starts with the file and location
// and has message somewhere in it. A new row needs no other code, as the test walks the whole
// table.
struct BadCase {
    // Printed when the row fails, to tell which one it was.
    const char* what;
    // The text of a complete scene file. Rows that test overrides refer to templates/probe.json,
    // which the test writes beforehand.
    const char* json;
    // Keys and indices from the top of the file, counting from 0. It points as deep as the fault
    // does: a wrong element of items gives items/1, a missing "type" gives the component, and a
    // missing "objects" gives just "/".
    const char* location;  // the JSON location after the file name
    const char* message;   // a part of what follows it
};

// One object "A" with a TestProbe whose fields vary, unless the case says otherwise.
const BadCase kBadScenes[] = {
    {"unknown component type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "/objects/0/components/0/type", "unknown component type \"Nope\""},
    {"abstract type", R"({"objects": [{"name": "A", "components": [{"type": "TestShape"}]}]})",
     "/objects/0/components/0/type", "is abstract"},
    {"component without a type", R"({"objects": [{"name": "A", "components": [{"count": 1}]}]})",
     "/objects/0/components/0", "needs a \"type\""},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "bogus": 1}]}]})",
     "/objects/0/components/0/bogus",
     "unknown field \"bogus\" of TestProbe (fields: count, speed, title, flag, offset, turn, "
     "target, knob, items, state, level, weight, steps)"},
    {"string for a number",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "speed": "fast"}]}]})",
     "/objects/0/components/0/speed", "expected a number"},
    {"float for an int",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": 2.5}]}]})",
     "/objects/0/components/0/count", "expected an integer"},
    {"int out of range",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": 4294967296}]}]})",
     "/objects/0/components/0/count", "out of the 32-bit range"},
    // Fault: unsigned numbers past the signed 64-bit range wrapped to negative ints.
    {"int beyond every signed range",
     R"({"objects": [{"name": "A", "components": [
        {"type": "TestProbe", "count": 18446744073709551615}]}]})",
     "/objects/0/components/0/count", "out of the 32-bit range"},
    {"number out of float range",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "speed": 1e300}]}]})",
     "/objects/0/components/0/speed", "out of range"},
    {"short vector",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "offset": [1, 2]}]}]})",
     "/objects/0/components/0/offset", "expected an array of 3 numbers"},
    {"bad vector element",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "offset": [1, true, 3]}]}]})",
     "/objects/0/components/0/offset/1", "expected a number"},
    {"bool as a string",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "flag": "yes"}]}]})",
     "/objects/0/components/0/flag", "expected a boolean"},
    {"unknown enum member",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "state": "Flying"}]}]})",
     "/objects/0/components/0/state", "unknown member \"Flying\""},
    {"unresolved reference",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": "/A/Nope"}]}]})",
     "/objects/0/components/0/target", "no object named \"Nope\" under \"/A\""},
    {"reference that is no path",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": "A"}]}]})",
     "/objects/0/components/0/target", "unresolved reference \"A\""},
    {"unresolved element of a list",
     R"({"objects": [{"name": "A", "components": [
        {"type": "TestProbe", "items": ["/A", "/Gone"]}]}]})",
     "/objects/0/components/0/items/1", "no object named \"Gone\" at the scene root"},
    {"ambiguous reference",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": "/B/C"}]},
                     {"name": "B", "children": [{"name": "C"}, {"name": "C"}]}]})",
     "/objects/0/components/0/target", "ambiguous"},
    {"component reference of the wrong kind",
     R"({"objects": [{"name": "A", "components": [{"type": "TestLabel"},
                                                  {"type": "TestProbe", "knob": "/A#TestLabel"}]}]})",
     "/objects/0/components/1/knob", "expected a reference to a TestKnob, but \"/A#TestLabel\""},
    {"object with no such component",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "knob": "/A"}]}]})",
     "/objects/0/components/0/knob", "object \"/A\" has no TestKnob component"},
    {"named component missing",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "knob": "/A#TestKnob"}]}]})",
     "/objects/0/components/0/knob", "has no TestKnob component"},
    {"component reference for an object field",
     R"({"objects": [{"name": "A", "components": [{"type": "TestKnob"},
                                                  {"type": "TestProbe", "target": "/A#TestKnob"}]}]})",
     "/objects/0/components/1/target", "expected an object reference"},
    {"template leaving the content root", R"({"objects": [{"instance": "../outside.json"}]})",
     "/objects/0/instance", "leaves the content root"},
    {"template climbing out through a folder",
     R"({"objects": [{"instance": "templates/../../outside.json"}]})", "/objects/0/instance",
     "leaves the content root"},
    {"template by absolute path", R"({"objects": [{"instance": "/tmp/outside.json"}]})",
     "/objects/0/instance", "must be a path relative to the content root"},
    {"missing template", R"({"objects": [{"instance": "templates/none.json"}]})",
     "/objects/0/instance", "file \"templates/none.json\" does not exist"},
    {"field naming a file outside the root",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "target": "../x.json"}]}]})",
     "/objects/0/components/0/target", "leaves the content root"},
    {"unknown key in an object", R"({"objects": [{"name": "A", "colour": 1}]})",
     "/objects/0/colour", "unknown key \"colour\""},
    {"unknown key in the scene", R"({"objects": [], "lights": []})", "/lights",
     "unknown key \"lights\""},
    {"object without a name", R"({"objects": [{"components": []}]})", "/objects/0",
     "needs a \"name\""},
    {"name with a slash", R"({"objects": [{"name": "A/B"}]})", "/objects/0/name",
     "must be non-empty"},
    {"layer out of range", R"({"objects": [{"name": "A", "layer": 32}]})", "/objects/0/layer",
     "from 0 to 31"},
    {"bad physics ignore pair", R"({"objects": [], "physics": {"ignore": [[6, 8], [6, 40]]}})",
     "/physics/ignore/1", "from 0 to 31"},
    {"ignore entry that is no pair", R"({"objects": [], "physics": {"ignore": [[6]]}})",
     "/physics/ignore/0", "expected a pair of layers"},
    {"requirement of a component type",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "count": -1}]}]})",
     "/objects/0/components/0/count", "must not be negative"},
    {"below a field's bounds",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "level": 0}]}]})",
     "/objects/0/components/0/level", "must be from 1 to 9, is 0"},
    {"above a field's bounds",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "level": 10}]}]})",
     "/objects/0/components/0/level", "must be from 1 to 9, is 10"},
    {"on an exclusive bound",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "weight": 0}]}]})",
     "/objects/0/components/0/weight", "must be above 0, is 0"},
    // The field holds a float: a positive number too small for one is 0.
    {"above an exclusive bound only until read as a float",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "weight": 1e-50}]}]})",
     "/objects/0/components/0/weight", "must be above 0"},
    {"array longer than its bound",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "steps": [1, 2, 3, 4]}]}]})",
     "/objects/0/components/0/steps", "holds 4 elements; at most 3 are allowed"},
    {"array element out of bounds",
     R"({"objects": [{"name": "A", "components": [{"type": "TestProbe", "steps": [1, -0.5]}]}]})",
     "/objects/0/components/0/steps/1", "must be at least 0, is -0.5"},
    {"override out of a field's bounds",
     R"({"objects": [{"instance": "templates/probe.json",
                      "override": {"#TestProbe": {"level": 12}}}]})",
     "/objects/0/override/#TestProbe/level", "must be from 1 to 9, is 12"},
    {"level manager without levels",
     R"({"objects": [{"name": "M", "components": [{"type": "TestKnob"},
                                                  {"type": "LevelManager", "levels": []}]}]})",
     "/objects/0/components/1/levels", "at least one level object"},
    {"error deep in the tree",
     R"({"objects": [{"name": "A"}, {"name": "B", "children": [{"name": "C", "components": [
        {"type": "TestProbe", "speed": null}]}]}]})",
     "/objects/1/children/0/components/0/speed", "expected a number"},
    {"no objects", R"({"physics": {}})", "/", "needs an \"objects\" array"},
    {"schema reference that is no string", R"({"$schema": 5, "objects": []})", "/$schema",
     "expected a string"},
    {"override key without a type",
     R"({"objects": [{"instance": "templates/probe.json", "override": {"Child": {"count": 1}}}]})",
     "/objects/0/override/Child", "names a component"},
    {"override of a missing child",
     R"({"objects": [{"instance": "templates/probe.json",
                      "override": {"Nope#TestProbe": {"count": 1}}}]})",
     "/objects/0/override/Nope#TestProbe", "no object named \"Nope\""},
    {"override with a bad value",
     R"({"objects": [{"instance": "templates/probe.json",
                      "override": {"#TestProbe": {"count": "many"}}}]})",
     "/objects/0/override/#TestProbe/count", "expected an integer"},
    {"instance with an unknown key",
     R"({"objects": [{"instance": "templates/probe.json", "components": []}]})",
     "/objects/0/components", "unknown key \"components\""},
};

TEST_F(SceneData, EachBadSceneIsOneErrorNamingFileLocationAndExpectation) {
    // For the override rows. The root carries a TestProbe and Child carries nothing, so
    // "#TestProbe" finds its component, "Nope#TestProbe" fails on the child's name, and "Child"
    // fails because it names no component type.
    writeFile(content() / "templates" / "probe.json",
              R"({"object": {"name": "P", "components": [{"type": "TestProbe"}],
                             "children": [{"name": "Child"}]}})");
    // The rows run on one runtime, one after the other, so a failed load must also leave it able
    // to load again.
    for (const BadCase& c : kBadScenes) {
        std::string error = errorOf(c.json);
        // For the row with a count of 2.5 this is "content/scenes/scene.json:
        // /objects/0/components/0/count: ".
        std::string head = display() + ": " + c.location + ": ";
        // Searching backwards from position 0 can match only at 0, so this asks whether the error
        // starts with head. If the scene loads after all, the error is empty, the search gives
        // npos and the row fails.
        EXPECT_EQ(error.rfind(head, 0), 0u) << c.what << "\n  got: " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << "\n  got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line";
    }
}

TEST_F(SceneData, MalformedJsonGivesLineAndColumn) {
    // The second line is two spaces and then the object. Its trailing comma stands in column 15,
    // and the error is at the closing brace in column 16, where another key was expected.
    std::string error = errorOf("{\"objects\": [\n  {\"name\": \"A\",}\n]}");
    EXPECT_EQ(error.rfind(display() + ":2:16: malformed JSON", 0), 0u) << error;
    // An empty file is malformed as well, and is reported at its very first position.
    error = errorOf("");
    EXPECT_EQ(error.rfind(display() + ":1:1: malformed JSON", 0), 0u) << error;
}

TEST_F(SceneData, ErrorsInsideATemplateNameTheTemplateFile) {
    writeFile(content() / "templates" / "bad.json",
              R"({"object": {"name": "T", "components": [{"type": "TestProbe", "speed": "x"}]}})");
    // The scene itself has no mistake. The error must lead to the file that needs editing, with a
    // location that starts at the template's "/object" and not at the scene's "/objects/0".
    std::string error = errorOf(R"({"objects": [{"instance": "templates/bad.json"}]})");
    std::string head = (content().filename() / "templates" / "bad.json").string() +
                       ": /object/components/0/speed: expected a number";
    // Compared whole, so nothing about the scene that asked for the template may be added.
    EXPECT_EQ(error, head);
    // A template may not hold an instance of another one. The error is at the instance key in
    // inner.json and not at the bad value inside bad.json.
    writeFile(content() / "templates" / "inner.json",
              R"({"object": {"name": "T", "children": [{"instance": "templates/bad.json"}]}})");
    error = errorOf(R"({"objects": [{"instance": "templates/inner.json"}]})");
    EXPECT_NE(error.find("inner.json: /object/children/0/instance: instances of templates"),
              std::string::npos)
        << error;
    writeFile(
        content() / "templates" / "ref.json",
        R"({"object": {"name": "T", "components": [{"type": "TestProbe", "target": "/T/X"}]}})");
    error = errorOf(R"({"objects": [{"instance": "templates/ref.json"}]})");
    // The object that was searched is shown with its template file in front,
    // "templates/ref.json:/T", because "/T" alone would read as a path in the scene.
    EXPECT_NE(error.find("ref.json: /object/components/0/target: no object named \"X\" under "
                         "\"templates/ref.json:/T\""),
              std::string::npos)
        << error;
}

TEST_F(SceneData, FailedLoadLeavesTheCurrentSceneAndStartsNothing) {
    Scene* before = rt_->scene();
    // Turns null if the object is destroyed, which shows more than the unchanged scene pointer:
    // the objects in it must be alive too.
    Ref<Object> current(before->findPath("/Current"));
    // Starts after the fixture has loaded its own scene, so the lines it holds come from the
    // failed load.
    LogCapture capture(rt_->log());
    // The mistake is in the second object on purpose. Early is valid and comes first, so a loader
    // that ran hooks object by object would have written "noisy created" before it reached Late.
    std::string error = errorOf(R"({"objects": [
        {"name": "Early", "components": [{"type": "TestNoisy"}, {"type": "StateManager"}]},
        {"name": "Late", "components": [{"type": "TestProbe", "count": "x"}]}]})");
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(rt_->scene(), before);
    EXPECT_TRUE(current);
    // Nothing at all may be logged, so this also covers StateManager and not just TestNoisy.
    EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SceneData, GoodSceneLoadsEveryFieldKind) {
    writeFile(content() / "templates" / "probe.json",
              R"({"$schema": "../schema.json",
                  "object": {"name": "P", "components": [{"type": "TestProbe", "count": 3}]}})");
    // A refers to /B/C, which comes later in the file, so references can be resolved only after
    // all objects exist. P2 is a copy of the template with its count changed from 3 to 9.
    std::string error = errorOf(R"({"$schema": "../schema.json", "objects": [
        {"name": "A", "tag": "road", "layer": 6, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2], "components": [
            {"type": "TestKnob"},
            {"type": "TestProbe", "count": 7, "speed": 2.5, "title": "hi", "flag": true,
             "offset": [1, 2, 3], "turn": [0, 0, 90], "target": "/B/C", "knob": "/A",
             "items": ["/A", null, "templates/probe.json"], "state": "OnWin", "enabled": false}]},
        {"name": "B", "active": false, "children": [{"name": "C"}]},
        {"instance": "templates/probe.json", "name": "P2", "override": {"#TestProbe": {"count": 9}}}],
        "physics": {"gravity": [0, -20, 0], "ignore": [[6, 8]], "friction": 0.8,
                    "solverIterations": 4}})");
    // Must stop the test here. After a failed load the runtime still holds the scene named good,
    // and the lookups below would search that one.
    ASSERT_EQ(error, "");
    Scene& s = *rt_->scene();
    Object* a = s.findPath("/A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->tag(), "road");
    EXPECT_EQ(a->layer(), 6);
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 2, 3));
    // 90 degrees about Y turn forward to +X.
    EXPECT_NEAR(glm::distance(a->transform().forward(), Vec3(1, 0, 0)), 0.0f, 1e-5f);
    EXPECT_EQ(a->transform().localScale(), Vec3(2, 2, 2));
    auto* p = a->get<TestProbe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->title, "hi");
    EXPECT_TRUE(p->flag);
    // The enabled key is accepted beside the fields although it is not registered as one.
    EXPECT_FALSE(p->enabled());
    EXPECT_EQ(p->offset, Vec3(1, 2, 3));
    // 90 degrees about Z turn right to up. This and the rotation above use a tolerance because the
    // sine and cosine are rounded.
    EXPECT_NEAR(glm::distance(p->turn * kRight, kUp), 0.0f, 1e-5f);
    // C stands under the inactive B. Neither the reference nor findPath skips inactive objects.
    EXPECT_EQ(p->target.get(), s.findPath("/B/C"));
    EXPECT_EQ(p->knob.get(), a->get<TestKnob>());
    ASSERT_EQ(p->items.size(), 3u);
    EXPECT_EQ(p->items[0].get(), a);
    EXPECT_FALSE(p->items[1]);
    // A file name in a reference gives the template itself, not the instance P2 made from it.
    EXPECT_EQ(p->items[2].get(), s.findTemplate("templates/probe.json"));
    EXPECT_EQ(p->state, GameState::OnWin);
    EXPECT_FALSE(s.findPath("/B")->activeSelf());
    EXPECT_EQ(s.findPath("/P2")->get<TestProbe>()->count, 9);
    EXPECT_EQ(s.physicsSettings().gravity, Vec3(0, -20, 0));
    EXPECT_FALSE(s.physicsSettings().collides(6, 8));
    // Layer 9 shows that the ignored pair switches off 6 with 8 and not all of layer 6.
    EXPECT_TRUE(s.physicsSettings().collides(6, 9));
    EXPECT_EQ(s.physicsSettings().friction, 0.8f);
    EXPECT_EQ(s.physicsSettings().solverIterations, 4);
    EXPECT_EQ(s.physicsSettings().sleepThreshold, 0.3f);  // omitted: the default

    // The way back from component to JSON. References come out as paths again, but not always as
    // they were written: knob was given as "/A" and is dumped as "/A#TestKnob".
    nlohmann::json dump = dumpComponent(*p);
    EXPECT_EQ(dump["enabled"], false);
    EXPECT_EQ(dump["count"], 7);
    EXPECT_EQ(dump["target"], "/B/C");
    EXPECT_EQ(dump["knob"], "/A#TestKnob");
    EXPECT_EQ(dump["state"], "OnWin");
    // An empty reference is dumped as null, the same form the loader accepts.
    EXPECT_EQ(dump["items"][1], nullptr);
}

}  // namespace
}  // namespace sawline
