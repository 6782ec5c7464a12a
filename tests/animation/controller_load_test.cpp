// Controllers that do not load: one error naming the file, the JSON location and what was
// expected, and no scene.

#include <gtest/gtest.h>

#include "animator_fixture.h"
#include "platform/codec.h"

namespace sawline::testing {
namespace {

// A valid controller to break: parameters "fire" (bool) and "rate" (float); states Idle and Shoot.
std::string controller(const std::string& idleExtra = "",
                       const std::string& shootClip = R"({"length": 0.5, "loop": true})",
                       const std::string& parameters = R"([{"name": "fire", "type": "bool"},
                                                            {"name": "rate", "type": "float"}])") {
    // The pieces are joined unchecked, so idleExtra has to begin with its own comma: it lands
    // inside the Idle object, right after the "transitions" array. Idle comes first, so its errors
    // are located under /layers/0/states/0 and those of Shoot's clip under
    // /layers/0/states/1/clip.
    return R"({"parameters": )" + parameters + R"(, "layers": [{"states": [
      {"name": "Idle", "transitions": [{"to": "Shoot", "conditions": [{"parameter": "fire", "is": true}]}])" +
           idleExtra + R"(},
      {"name": "Shoot", "clip": )" +
           shootClip + R"(}]}]})";
}

// The two tests use text at different depths: the first writes it to disk as a whole controller
// file, the second passes it as the value of the Animator's controller field, where a file name
// needs its own JSON quotes.
struct BadController {
    const char* name;
    std::string text;
    std::vector<std::string> expected;  // parts of the message
};

// An empty result means that the scene loaded, so callers must treat it as a failed case. Only
// LoadError is caught; an exception of another type goes on to the test and fails it there.
std::string loadError(AnimatorTest& t, const std::string& controllerField) {
    try {
        t.loadHand(controllerField);
    } catch (const LoadError& e) {
        return e.what();
    }
    return "";
}

TEST_F(AnimatorTest, BadControllerFilesNameFileAndLocation) {
    // Locations count from zero in file order: the late track key is keys/1 because 0.2 follows
    // 0.5. A fault at the root gives the bare location "/", while malformed JSON is expected by
    // line number, here 2 because of the newline before the broken states array. The float
    // condition case repeats the "transitions" key, so it depends on the later list being the one
    // used.
    const std::vector<BadController> cases = {
        {"unknown parameter in a condition",
         R"({"layers": [{"states": [{"name": "Idle", "transitions": [{"to": "Idle",
             "conditions": [{"parameter": "fire", "is": true}]}]}]}]})",
         {"/layers/0/states/0/transitions/0/conditions/0/parameter", "unknown parameter \"fire\""}},
        {"transition to an unknown state",
         R"({"layers": [{"states": [{"name": "Idle", "transitions": [{"to": "Shot", "exitTime": 1}]},
                                    {"name": "Shoot"}]}]})",
         {"/layers/0/states/0/transitions/0/to", "unknown state \"Shot\"", "Idle, Shoot"}},
        {"negative length",
         controller("", R"({"length": -1})"),
         {"/layers/0/states/1/clip/length", "0 or more"}},
        {"looping clip without length",
         controller("", R"({"length": 0, "loop": true})"),
         {"/layers/0/states/1/clip/length", "above 0"}},
        {"duplicate state",
         R"({"layers": [{"states": [{"name": "Idle"}, {"name": "Idle"}]}]})",
         {"/layers/0/states/1/name", "duplicate state name \"Idle\""}},
        {"duplicate parameter",
         controller("", R"({"length": 1})",
                    R"([{"name": "fire", "type": "bool"}, {"name": "fire", "type": "float"}])"),
         {"/parameters/1/name", "duplicate parameter name \"fire\""}},
        {"unknown parameter type",
         controller("", R"({"length": 1})", R"([{"name": "fire", "type": "trigger"}])"),
         {"/parameters/0/type", "expected \"bool\" or \"float\""}},
        {"misspelt key",
         controller(R"(, "speedParam": "rate")"),
         {"/layers/0/states/0/speedParam", "unknown key \"speedParam\""}},
        {"speed parameter of the wrong type",
         controller(R"(, "speedParameter": "fire")"),
         {"/layers/0/states/0/speedParameter", "must be a float parameter"}},
        {"event outside the clip",
         controller("", R"({"length": 0.5, "events": [{"time": 0.75, "call": "Shoot"}]})"),
         {"/layers/0/states/1/clip/events/0/time", "within the clip"}},
        {"event without an operation",
         controller("", R"({"length": 0.5, "events": [{"time": 0.1}]})"),
         {"/layers/0/states/1/clip/events/0", "\"call\""}},
        {"threshold on a bool parameter",
         R"({"parameters": [{"name": "fire", "type": "bool"}], "layers": [{"states": [{"name": "Idle",
             "transitions": [{"to": "Idle", "conditions": [{"parameter": "fire", "greater": 1}]}]}]}]})",
         {"/layers/0/states/0/transitions/0/conditions/0", "needs exactly \"is\""}},
        {"float condition without threshold",
         controller(R"(, "transitions": [{"to": "Idle", "conditions": [{"parameter": "rate"}]}])"),
         {"/layers/0/states/0/transitions/0/conditions/0", "one of \"greater\" or \"less\""}},
        {"transition that never waits",
         R"({"layers": [{"states": [{"name": "Idle", "transitions": [{"to": "Idle"}]}]}]})",
         {"/layers/0/states/0/transitions/0", "condition or an \"exitTime\""}},
        {"unknown default state",
         R"({"layers": [{"defaultState": "Run", "states": [{"name": "Idle"}]}]})",
         {"/layers/0/defaultState", "unknown state \"Run\""}},
        {"track keys out of order",
         controller("", R"({"length": 1, "tracks": [{"target": "Flash", "property": "active",
             "keys": [{"time": 0.5, "value": true}, {"time": 0.2, "value": false}]}]})"),
         {"/layers/0/states/1/clip/tracks/0/keys/1/time", "must not decrease"}},
        {"track of an unknown property",
         controller("", R"({"length": 1, "tracks": [{"target": "Flash", "property": "colour",
             "keys": [{"time": 0, "value": true}]}]})"),
         {"/layers/0/states/1/clip/tracks/0/property", "\"active\", \"position\""}},
        {"no layers", R"({"parameters": []})", {": /: ", "needs a \"layers\" array"}},
        {"malformed JSON",
         "{\"layers\": [\n  {\"states\": [}\n]}",
         {"bad.json:2:", "malformed JSON"}},
    };
    for (const BadController& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, and loadHand then builds a new Runtime that reads
        // it, so the write has to come before the load.
        write("animators/bad.json", c.text);
        std::string message = loadError(*this, "\"animators/bad.json\"");
        ASSERT_FALSE(message.empty());
        // The message has to give both places: the path to the field in the scene, where Hand is
        // objects/0 and its Animator components/0, and after "in " the controller file with the
        // location inside it.
        EXPECT_NE(message.find("scene.json: /objects/0/components/0/controller: in "),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("animators/bad.json"), std::string::npos) << message;
        for (const std::string& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
        // loadScene stores the Runtime before it loads the file, so runtime_ is set even after the
        // throw and can be asked for its scene.
        EXPECT_EQ(runtime_->scene(), nullptr);
    }
}

TEST_F(AnimatorTest, BadControllerReferencesAndInlineControllers) {
    // An inline controller has no file of its own, so the location runs on without a break from
    // the scene's controller field into layers/0 and further down.
    const std::vector<BadController> cases = {
        {"inline",
         R"({"layers": [{"states": [{"name": "Idle", "transitions": [{"to": "X", "exitTime": 1}]}]}]})",
         {"scene.json: /objects/0/components/0/controller/layers/0/states/0/transitions/0/to: "
          "unknown state \"X\""}},
        {"missing file",
         "\"animators/none.json\"",
         {"/objects/0/components/0/controller: ", "\"animators/none.json\" does not exist"}},
        {"wrong kind of value",
         "3",
         {"/objects/0/components/0/controller: ", "expected an animator"}},
        {"no controller", "null", {"controller", "an Animator needs a controller"}},
    };
    for (const BadController& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty message needs no check of its own: no expected part is empty, so each search
        // below fails on it.
        std::string message = loadError(*this, c.text);
        for (const std::string& part : c.expected)
            EXPECT_NE(message.find(part), std::string::npos) << message << "\nlacks: " << part;
    }
}

TEST_F(AnimatorTest, InstancesShareTheControllerAndKeepTheirOwnState) {
    // Both files must exist before loadScene runs: the scene names the template, and the template
    // names the controller.
    write("animators/gun.json", controller());
    write("templates/hand.json", R"({"object": {"name": "Hand", "components": [)"
                                 R"({"type": "Animator", "controller": "animators/gun.json"}]}})");
    Runtime& rt = loadScene(R"({"objects": [{"instance": "templates/hand.json", "name": "A"},)"
                            R"({"instance": "templates/hand.json", "name": "B"}]})");
    Animator& first = *rt.scene()->findPath("/A")->get<Animator>();
    Animator& second = *rt.scene()->findPath("/B")->get<Animator>();
    // With one controller behind both animators, whatever changes during play has to live in the
    // Animator; the checks below would catch a parameter value or current state kept in the shared
    // data.
    EXPECT_EQ(first.controller.data, second.controller.data);
    first.setBool("fire", true);
    // One update is enough to leave Idle, since its transition waits only for fire to be true and
    // has no exit time. Nothing sets fire on B, so B stays where it is.
    frames(1);
    EXPECT_EQ(first.currentStateName(), "Shoot");
    EXPECT_EQ(second.currentStateName(), "Idle");
    EXPECT_FALSE(second.getBool("fire"));
}

}  // namespace
}  // namespace sawline::testing
