// The window's input: mouse and fingers as touches, window points to game pixels, presses on
// buttons, keys, focus, and a scripted input laid over the live one. Events are made by hand,
// so no display is needed.

#include "app/window_input.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "platform/camera.h"
#include "platform/path.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event mouseMotion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

// A canvas with two buttons that set a camera's priority when clicked.
json buttonScene() {
    auto button = [](const std::string& name, json position, bool interactable, int value) {
        return json{
            {"name", name},
            {"position", std::move(position)},
            {"components",
             {{{"type", "RectTransform"}, {"size", {200, 200}}},
              {{"type", "Button"},
               {"interactable", interactable},
               {"onClick",
                {{{"target", "/Cam#VirtualCamera"}, {"op", "setPriority"}, {"arg", value}}}}}}}};
    };
    return {{"objects",
             {{{"name", "Cam"}, {"components", {{{"type", "VirtualCamera"}}}}},
              {{"name", "UI"},
               {"components", {{{"type", "Canvas"}}}},
               {"children",
                {button("Buy", {-200, -470, 0}, true, 42),
                 button("Sold", {200, -470, 0}, false, 7)}}}}}};
}

class WindowInputTest : public ::testing::Test {
  protected:
    WindowInputTest() : world(buttonScene()), input(nullptr) {
        input.setMapping(PointerMapping{});  // 720 x 1280 points, pixels and picture
    }
    // One frame's sampling, as Runtime::frame does it.
    Input& step() {
        Input& in = world.rt().input();
        in.advanceFrame();
        input.apply(in, world.rt());
        return in;
    }
    int priority() { return world.get<VirtualCamera>("/Cam")->priority; }

    TestWorld world;
    WindowInput input;
};

TEST_F(WindowInputTest, MouseIsTouchZeroThroughItsPhases) {
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 360, 380));
    Input& in = step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 0);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    EXPECT_EQ(in.touch(0).position, Vec2(360, 900));  // y flipped to bottom-left origin
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_EQ(in.pointerPosition(), Vec2(360, 900));

    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::stationary);

    // Two motions in one frame: one move, the whole way, and the axis sums them.
    input.handle(mouseMotion(370, 380, 10, 0));
    input.handle(mouseMotion(390, 370, 20, -10));
    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(in.touch(0).deltaPosition, Vec2(30, 10));
    EXPECT_FLOAT_EQ(in.axisRaw("Mouse X"), 3.0f);  // 30 px of a 720 px screen
    EXPECT_FLOAT_EQ(in.axisRaw("Mouse Y"), 1.0f);
    step();
    EXPECT_FLOAT_EQ(in.axisRaw("Mouse X"), 0.0f);

    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 390, 370));
    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    step();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_FALSE(in.pointerHeld());

    // Moving without the button only moves the pointer.
    input.handle(mouseMotion(100, 100, 5, 0));
    step();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.pointerPosition(), Vec2(100, 1180));
}

TEST_F(WindowInputTest, AClickWithinOneFrameBeginsThenEnds) {
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    Input& in = step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::began);
    step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
    step();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(WindowInputTest, FingersAreTouchesAndMadeUpMouseEventsAreIgnored) {
    input.handle(finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 360, 320, SDL_TOUCH_MOUSEID));
    Input& in = step();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).position, Vec2(360, 960));
    // A mouse press while the finger is down takes the next id.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    input.handle(finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
    step();
    ASSERT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.touch(0).phase, TouchPhase::moved);
    EXPECT_EQ(in.touch(0).position, Vec2(360, 640));
    EXPECT_EQ(in.touch(1).fingerId, 1);
    EXPECT_EQ(in.touch(1).phase, TouchPhase::began);
    input.handle(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::ended);
}

TEST(PointerMapping, HighDpiAndLetterboxedWindows) {
    struct Case {
        const char* name;
        PointerMapping mapping;
        Vec2 windowPoint;
        Vec2 screen;
    } cases[] = {
        {"plain", {{720, 1280}, {720, 1280}, {0, 0, 720, 1280}}, {0, 0}, {0, 1280}},
        {"twice the pixels", {{360, 640}, {720, 1280}, {0, 0, 720, 1280}}, {180, 320}, {360, 640}},
        {"bars left and right",
         {{1280, 1280}, {1280, 1280}, letterbox(1280, 1280)},
         {640, 640},
         {360, 640}},
        {"bars top and bottom",
         {{720, 1800}, {720, 1800}, letterbox(720, 1800)},
         {360, 60},
         {360, 1680}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mapping.toScreen(c.windowPoint), c.screen) << c.name;
    }
}

TEST_F(WindowInputTest, APressClicksTheButtonUnderItAndStillTouches) {
    // Buy sits at screen (160, 170): window (160, 1110).
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 160, 1110));
    Input& in = step();
    EXPECT_EQ(priority(), 42);
    EXPECT_EQ(in.touchCount(), 1);
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 160, 1110));
    step();

    // Sold is not interactable: it takes the press and does nothing.
    world.get<VirtualCamera>("/Cam")->setPriority(10);
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 560, 1110));
    step();
    EXPECT_EQ(priority(), 10);
    EXPECT_EQ(in.touchCount(), 1);
    // Holding and moving does not click again.
    input.handle(mouseMotion(160, 1110, -400, 0));
    step();
    EXPECT_EQ(priority(), 10);
}

TEST_F(WindowInputTest, KeysQuitAndRestartAndLosingFocusPausesAndCancels) {
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    Input& in = step();
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_TRUE(input.paused());
    step();
    EXPECT_EQ(in.touch(0).phase, TouchPhase::cancelled);
    input.handle(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_FALSE(input.paused());
    input.handle(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(input.paused());
    input.handle(windowEvent(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(input.paused());
    // The button comes back up after focus returns: nothing is left held.
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    step();
    step();
    EXPECT_EQ(in.touchCount(), 0);

    Scene* before = world.rt().scene();
    input.handle(key(SDLK_r));
    step();
    world.rt().frame(1.0f / 60.0f);  // the reload happens at the frame's end
    EXPECT_NE(world.rt().scene(), before);
    EXPECT_EQ(world.rt().scene()->name(), "scene");

    EXPECT_FALSE(input.quitRequested());
    input.handle(key(SDLK_ESCAPE));
    EXPECT_TRUE(input.quitRequested());
}

TEST(WindowInput, AScriptedInputGoesOverTheLiveOne) {
    TestWorld world(buttonScene());
    InputScript script = InputScript::fromText(
        R"({"frame": 1, "touches": [{"id": 3, "phase": "began", "x": 50, "y": 60}], "mouseX": 2})");
    WindowInput input(nullptr, &script);
    input.setMapping(PointerMapping{});
    input.handle(mouseMotion(10, 10, 10, 0));
    world.rt().setInputSource(&input);
    world.rt().frame(1.0f / 60.0f);
    const Input& in = world.rt().input();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touch(0).fingerId, 3);
    EXPECT_FLOAT_EQ(in.axisRaw("Mouse X"), 3.0f);  // 1 live + 2 scripted
    world.rt().setInputSource(nullptr);
}

// The bundled level, started by a press in the scene's first frame after launch and after R
// reloads it: the runner rides and steers either way.
TEST(WindowInput, AStartPressInTheSceneFirstFrameStartsTheRun) {
    std::ifstream file(test::repositoryContent() / "scenes" / "main.json");
    TestWorld world(json::parse(file));
    WindowInput input(nullptr);
    input.setMapping(PointerMapping{});
    world.rt().setInputSource(&input);
    for (int run = 0; run < 2; ++run) {
        input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 360, 500));  // on the start panel
        world.frames(10);
        for (int x = 366; x <= 480; x += 6) {
            input.handle(mouseMotion(x, 500, 6, 0));
            world.frames(1);
        }
        input.handle(mouseButton(SDL_MOUSEBUTTONUP, 480, 500));
        world.frames(60);
        EXPECT_FLOAT_EQ(world.get<RoadFollower>("/Carrier")->speed, 13.0f) << "run " << run;
        EXPECT_GT(world.find("/Carrier/Runner")->transform().localPosition().x, 1.0f)
            << "run " << run;
        input.handle(key(SDLK_r));
        world.frames(1);  // the reload happens at the frame's end
    }
    world.rt().setInputSource(nullptr);
}

}  // namespace
}  // namespace sawline
