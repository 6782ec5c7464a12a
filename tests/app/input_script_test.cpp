// The headless input script: parsing errors, touches and pointer across frames, invocations.

#include "app/input_script.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/register_game.h"
#include "platform/component.h"
#include "platform/input.h"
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

// Takes the calls an input script makes.
class Dial : public Component {
  public:
    // One list records both operations: Turn appends its argument and Reset appends -1. A test can
    // therefore check which operation ran and in what order with a single comparison, as long as
    // it does not pass -1 to Turn.
    std::vector<float> calls;
    void Turn(float by) { calls.push_back(by); }
    void Reset() { calls.push_back(-1.0f); }
};

// Gives the ScriptError message, or an empty string when the text parses. Another exception type
// is not caught here, so it escapes and fails the calling test. The name "play.jsonl" is just a
// label for the messages; the text comes from memory.
std::string scriptError(const std::string& text) {
    try {
        InputScript::fromText(text, "play.jsonl");
    } catch (const ScriptError& e) {
        return e.what();
    }
    return {};
}

TEST(InputScriptParse, EveryBadLineIsOneErrorWithFileAndLine) {
    struct Case {
        const char* text;
        const char* error;  // the start of the message
    };
    const Case cases[] = {
        {"{\"frame\": 1}\n{\"frame\": 2,", "play.jsonl:2: malformed JSON"},
        {"[1, 2]", "play.jsonl:1: each line must be a JSON object"},
        {"{\"frame\": 1, \"tap\": true}", "play.jsonl:1: unknown key \"tap\" in a script line"},
        {"{\"frame\": 5}\n\n{\"frame\": 4}", "play.jsonl:3: frame 4 comes after frame 5"},
        {"{\"frame\": 0}", "play.jsonl:1: \"frame\" must be a frame number from 1"},
        {"{\"held\": true}", "play.jsonl:1: \"frame\" must be a frame number from 1"},
        {"{\"frame\": -2}", "play.jsonl:1: \"frame\" must be a frame number from 1"},
        {"{\"frame\": 1.5}", "play.jsonl:1: \"frame\" must be a frame number from 1"},
        {"{\"frame\": 1, \"touches\": [{\"phase\": \"pressed\", \"x\": 1, \"y\": 2}]}",
         "play.jsonl:1: touch \"phase\" must be one of"},
        {"{\"frame\": 1, \"touches\": [{\"phase\": 3, \"x\": 1, \"y\": 2}]}",
         "play.jsonl:1: touch \"phase\" must be one of"},
        {"{\"frame\": 1, \"touches\": [{\"phase\": \"began\", \"x\": 1}]}",
         "play.jsonl:1: a touch needs \"x\" and \"y\""},
        {"{\"frame\": 1, \"touches\": [{\"phase\": \"began\", \"x\": 1, \"y\": 1, \"z\": 0}]}",
         "play.jsonl:1: unknown key \"z\" in a touch"},
        {"{\"frame\": 1, \"touches\": {}}", "play.jsonl:1: \"touches\" must be an array"},
        {"{\"frame\": 1, \"held\": 1}", "play.jsonl:1: \"held\" must be true or false"},
        {"{\"frame\": 1, \"mouseX\": \"left\"}", "play.jsonl:1: \"mouseX\" must be a number"},
        {"{\"frame\": 1, \"invoke\": [{\"object\": \"/A\", \"component\": \"Dial\"}]}",
         "play.jsonl:1: an invocation needs a \"op\" string"},
        {"{\"frame\": 1, \"invoke\": [{\"object\": \"/A\", \"component\": \"Dial\", \"op\": "
         "\"Turn\", \"args\": [\"x\"]}]}",
         "play.jsonl:1: \"args\" must be a number"},
        {"{\"frame\": 1, \"click\": 3}", "play.jsonl:1: \"click\" must be an object path"},
    };
    for (const Case& c : cases) {
        std::string error = scriptError(c.text);
        // rfind with start position 0 can match at the very beginning or not at all, so a result
        // of 0 means the message starts with the expected text. The rest of the message is left
        // open, for example the list after "must be one of".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << "\n  got: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    // The accepted counterpart: a line of spaces is skipped, and two lines may name the same
    // frame. Frame numbers may repeat but not go down.
    EXPECT_EQ(scriptError("{\"frame\": 1}\n  \n{\"frame\": 1, \"held\": true}\n"), "");
}

// Runs scripts against a real Runtime whose scene holds one object, /A, with a Dial. The runtime
// is built with a reference to the registry, so reg_ is declared before rt_ and outlives it.
class Scripted : public ::testing::Test {
  protected:
    Scripted() {
        // Dial must be registered before the scene loads, because the scene file names it as a
        // component type. The strings given to op are the names that a script's "op" key is
        // matched against.
        reg_.add<Dial>("Dial").op("Turn", &Dial::Turn).op("Reset", &Dial::Reset);
        registerAllComponents(reg_);
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // file is complete by the time loadSceneFile reads it below.
        std::ofstream(dir_.path() / "scene.json")
            << R"({"objects": [{"name": "A", "components": [{"type": "Dial"}]}]})";
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        rt_->loadSceneFile(dir_.path() / "scene.json");
    }
    // Replaces the current script and hands the runtime a plain pointer to the new one; script_
    // keeps ownership. The runtime's frame counter is not reset, so a second script in the same
    // test has to name frames that are still to come.
    void play(const std::string& text) {
        script_ = std::make_unique<InputScript>(InputScript::fromText(text, "play.jsonl"));
        rt_->setInputSource(script_.get());
    }
    // Advances the runtime by a sixtieth of a second and returns its input by reference. Tests
    // bind that reference once and read later frames through it, which is why most later calls
    // ignore the result.
    const Input& frame() {
        rt_->frame(1.0f / 60.0f);
        return rt_->input();
    }
    // Looks the component up again on each call and does not check for null, so it suits just this
    // fixture's scene, where /A carries a Dial.
    Dial* dial() { return rt_->scene()->findPath("/A")->get<Dial>(); }

    TempDir dir_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<InputScript> script_;
};

using InputScriptRun = Scripted;

TEST_F(InputScriptRun, TouchesCarryOverUntilTheyEnd) {
    play(R"({"frame": 1, "touches": [{"id": 0, "phase": "began", "x": 100, "y": 200}]}
{"frame": 3, "touches": [{"id": 0, "phase": "moved", "x": 130, "y": 180}]}
{"frame": 5, "touches": [{"id": 0, "phase": "ended", "x": 130, "y": 180}]})");
    const Input& in = frame();  // 1
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_EQ(in.pointerPosition(), Vec2(100, 200));
    // The script has no line for frame 2. The touch stays down without an entry of its own, and
    // its phase turns from began to stationary.
    frame();  // 2
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);
    EXPECT_FALSE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.pointerHeld());
    frame();  // 3
    EXPECT_EQ(in.touch(0).phase, TouchPhase::moved);
    // The delta is the step from the last scripted position: (130 - 100, 180 - 200) = (30, -20).
    // In frame 4, which has no entry, it falls back to zero while the position stays at (130,
    // 180).
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(30, -20));
    frame();  // 4
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(0, 0));
    EXPECT_EQ(in.touch(0).position, Vec2(130, 180));
    frame();  // 5
    // An ended touch is still listed during the frame in which it ends, although the pointer no
    // longer counts as held. It disappears from the list one frame later.
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    EXPECT_FALSE(in.pointerHeld());
    frame();  // 6
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(InputScriptRun, HeldCarriesOverAndMouseAxisLastsOneFrame) {
    play(R"({"frame": 2, "held": true, "mouseX": 1.5, "mouseY": -2}
{"frame": 4, "held": false}
{"frame": 5, "touches": [{"id": 3, "phase": "began", "x": 1, "y": 1}]}
{"frame": 6, "touches": [{"id": 4, "phase": "began", "x": 2, "y": 2}, {"id": 3, "phase": "ended", "x": 1, "y": 1}]})");
    const Input& in = frame();  // 1
    EXPECT_FALSE(in.pointerHeld());
    frame();  // 2
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_EQ(in.axisRaw("Mouse X"), 1.5f);
    EXPECT_EQ(in.axisRaw("Mouse Y"), -2.0f);
    // Nothing is scripted for frame 3: "held" keeps its last value until a line changes it,
    // whereas the mouse axis drops back to zero.
    frame();  // 3
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.axisRaw("Mouse X"), 0.0f);
    frame();  // 4
    EXPECT_FALSE(in.pointerHeld());
    // "held" was set to false in frame 4, so here the pointer is held by the touch alone.
    frame();  // 5
    EXPECT_TRUE(in.pointerHeld());
    frame();  // 6: one touch still down
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_TRUE(in.pointerHeld());
    // Finger 3 ended in frame 6 and is now gone, so finger 4 moves up to index 0. The index is a
    // place in the list; fingerId, taken from the script's "id", identifies the touch.
    frame();  // 7
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 4);
}

TEST_F(InputScriptRun, InvokesOperationsByPathTypeAndName) {
    play(
        R"({"frame": 2, "invoke": [{"object": "/A", "component": "Dial", "op": "Turn", "args": [2.5]}, )"
        R"({"object": "/A", "component": "Dial", "op": "Reset"}]})"
        "\n"
        R"({"frame": 3, "invoke": [{"object": "/A", "component": "Dial", "op": "Turn", "args": [4]}]})");
    frame();
    EXPECT_TRUE(dial()->calls.empty());
    frame();
    // Both invocations of frame 2 run within that frame in array order: Turn(2.5) first, then
    // Reset, which shows up as -1. Reset takes no arguments, so its entry may omit "args".
    EXPECT_EQ(dial()->calls, (std::vector<float>{2.5f, -1.0f}));
    frame();
    EXPECT_EQ(dial()->calls, (std::vector<float>{2.5f, -1.0f, 4.0f}));
    EXPECT_EQ(script_->error(), "");
}

TEST_F(InputScriptRun, FailedInvocationNamesItsLineAndFrame) {
    struct Case {
        const char* invoke;
        const char* why;
    };
    // The cases fail at successive steps of the lookup: object, component type, operation,
    // argument count. The last one differs from "Knob" in that StartEvent is a known type which /A
    // does not have.
    const Case cases[] = {
        {R"({"object": "/B", "component": "Dial", "op": "Turn", "args": [1]})",
         "no object at \"/B\""},
        {R"({"object": "/A", "component": "Knob", "op": "Turn", "args": [1]})",
         "unknown component type \"Knob\""},
        {R"({"object": "/A", "component": "Dial", "op": "Spin", "args": [1]})",
         "\"Dial\" has no operation \"Spin\""},
        {R"({"object": "/A", "component": "Dial", "op": "Turn"})",
         "\"Turn\" takes 1 argument(s), got 0"},
        {R"({"object": "/A", "component": "StartEvent", "op": "OnMouseDowns"})",
         "object \"/A\" has no StartEvent"},
    };
    for (const Case& c : cases) {
        play(std::string("{\"frame\": 1}\n{\"frame\": ") +
             std::to_string(rt_->clock().frameCount() + 1) + ", \"invoke\": [" + c.invoke + "]}");
        frame();
        // After frame() the counter equals the frame that has just run, which is the number the
        // error has to quote.
        std::string expected =
            "play.jsonl:2 (frame " + std::to_string(rt_->clock().frameCount()) + "): " + c.why;
        EXPECT_EQ(script_->error(), expected);
    }
    // No failed invocation reached the component, including the Turn call with a missing argument.
    EXPECT_TRUE(dial()->calls.empty());
}

}  // namespace
}  // namespace sawline
