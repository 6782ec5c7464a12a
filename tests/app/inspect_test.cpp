// Looking inside a run: objects by indexed path, poses and animator state in the views, and the
// traced fields' checks.

#include "app/inspect.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/animator.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

// The saws share one name and differ only in x, so a test can tell from the position which sibling
// it was given.
json saw(float x) {
    return {{"name", "Saw0"}, {"position", {x, 0, 0}}};
}

// Each saw's x equals its index among its siblings. Hand is a root object with a turn about y, a
// uniform scale of 2 and an Animator, and supplies the values for the view and trace tests.
json inspectScene() {
    return {{"objects",
             {{{"name", "Saws"}, {"children", {saw(0), saw(1), saw(2), saw(3)}}},
              {{"name", "Hand"},
               {"position", {1, 2, 3}},
               {"rotation", {0, 90, 0}},
               {"scale", {2, 2, 2}},
               {"components", {{{"type", "Animator"}, {"controller", "animators/gun.json"}}}}}}}};
}

TEST(Inspect, IndexedPathsNameOneOfSeveralSiblings) {
    TestWorld world(inspectScene());
    const Scene& scene = *world.rt().scene();
    struct Case {
        const char* path;
        float x;  // -1: no object
        bool malformed;
    };
    // Two kinds of failure are kept apart. "/Saws/Saw0[4]" is well formed but matches nothing, so
    // it gives null with an empty error; "/Saws/Saw0[x]" is malformed, so it gives null and an
    // error text.
    const Case cases[] = {
        {"/Saws/Saw0[0]", 0, false},    {"/Saws/Saw0[3]", 3, false}, {"/Saws/Saw0[4]", -1, false},
        {"/Saws/Saw0", -1, false},  // ambiguous without an index
        {"/Saws[0]/Saw0[2]", 2, false}, {"/Saws/Saw0[x]", -1, true}, {"/Saws/Saw0[]", -1, true},
        {"Saws/Saw0[1]", -1, true},     {"/Saws//Saw0", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        const Object* o = findObject(scene, c.path, &error);
        EXPECT_EQ(error.empty(), !c.malformed) << error;
        // checkObjectPath judges the spelling without a scene and has to agree with findObject on
        // what is malformed.
        EXPECT_EQ(checkObjectPath(c.path).empty(), !c.malformed);
        if (c.x < 0) {
            EXPECT_EQ(o, nullptr);
        } else {
            // The fatal form is needed here, because the next line dereferences the pointer.
            ASSERT_NE(o, nullptr);
            EXPECT_FLOAT_EQ(o->transform().position().x, c.x);
        }
    }
}

TEST(Inspect, ViewsShowRotationsScalesAndTheStateMachine) {
    TestWorld world(inspectScene());
    world.rt().frame(1.0f / 60.0f);
    Object* hand = world.rt().scene()->findPath("/Hand");
    hand->get<Animator>()->setBool("play", true);
    hand->get<Animator>()->setFloat("speed", 2.5f);
    // The parameters were set after the first frame, so a second one is needed for the state
    // machine to act on them. Without it the view would show the new parameters but not the
    // "Firing" state.
    world.rt().frame(1.0f / 60.0f);

    const json view = objectView(*hand);
    EXPECT_NEAR(view["rotation"][1].get<float>(), 90.0f, 1e-3f);
    // A quarter turn about y: [x, y, z, w] = [0, sin 45, 0, cos 45].
    EXPECT_NEAR(view["quaternion"][1].get<float>(), 0.70710677f, 1e-5f);
    EXPECT_NEAR(view["quaternion"][3].get<float>(), 0.70710677f, 1e-5f);
    // Hand has no parent, so its local scale and its overall scale are the same.
    EXPECT_EQ(view["localScale"], json({2.0, 2.0, 2.0}));
    EXPECT_EQ(view["lossyScale"], json({2.0, 2.0, 2.0}));
    const json& animator = view["components"][0]["fields"];
    EXPECT_EQ(animator["parameters"]["play"], true);
    EXPECT_EQ(animator["parameters"]["speed"], 2.5);
    ASSERT_EQ(animator["states"].size(), 1u);
    EXPECT_EQ(animator["states"][0]["state"], "Firing");
}

TEST(Inspect, TraceFieldsAreCheckedAgainstTheRegistryAndReadEachFrame) {
    TestWorld world(inspectScene());
    const Registry& registry = world.rt().registry();
    const Scene& scene = *world.rt().scene();

    // Index 2 picks the saw placed at x = 2. Parsing needs just the registry; the object is looked
    // up when the value is read, so a path to a missing object parses and yields null below.
    EXPECT_EQ(traceValue(scene, parseTraceField("/Saws/Saw0[2]#Transform.position", registry)),
              json({2.0, 0.0, 0.0}));
    EXPECT_EQ(traceValue(scene, parseTraceField("/Hand#Animator.states", registry))[0]["state"],
              "Idle");
    EXPECT_TRUE(
        traceValue(scene, parseTraceField("/Hand#Animator.*", registry)).contains("parameters"));
    // The field exists; this object has no such component: null, not an error.
    EXPECT_TRUE(
        traceValue(scene, parseTraceField("/Saws/Saw0[1]#Animator.states", registry)).is_null());
    EXPECT_TRUE(
        traceValue(scene, parseTraceField("/Nowhere#Transform.position", registry)).is_null());

    // In order: no component, no field, an unknown component, two unknown fields, a path without
    // its leading slash, and an index that is not a number.
    const char* bad[] = {"/Hand",
                         "/Hand#Animator",
                         "/Hand#Nothing.x",
                         "/Hand#Animator.nope",
                         "/Hand#Transform.size",
                         "Hand#Animator.states",
                         "/Hand[z]#Transform.position"};
    for (const char* spec : bad) {
        SCOPED_TRACE(spec);
        try {
            parseTraceField(spec, registry);
            // ADD_FAILURE records the failure without throwing, so the loop goes on to the
            // remaining specs.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The message has to begin with the option name and the rejected spec, which tells the
            // user which of several fields was wrong.
            EXPECT_EQ(std::string(e.what()).rfind(std::string("--trace-field ") + spec, 0), 0u)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace sawline
