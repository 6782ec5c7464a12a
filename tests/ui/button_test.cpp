/*
 * Covers what a button does with a press: which bindings run and in what order, which states block
 * it, how bad bindings are reported, and which button lies under a screen point. Scenes are built
 * as JSON by the helpers here and loaded through SceneFixture. Recorder components in those scenes
 * note each operation they receive, so a test clicks and then compares the noted calls with the
 * expected list. A scene has to be loaded before anything is looked up by path, since the lookups
 * throw when there is none.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/ui.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

// Records the operations called on it, in order.
class Recorder : public Component {
  public:
    std::vector<std::string> calls;
    void Buy() { calls.push_back("Buy"); }
    void Upgrade() { calls.push_back("Upgrade"); }
    // The argument goes into the entry as numberText writes it, so 2.5 is noted as "Add 2.5" and
    // 4.0 as "Add 4".
    void Add(float n) { calls.push_back("Add " + numberText(n)); }
    void DestroyButton() {
        calls.push_back("DestroyButton");
        // The result of findPath is dereferenced unchecked, so this operation may only run while
        // the scene still holds /UI/Shop/Buy.
        scene().destroy(*scene().findPath("/UI/Shop/Buy"));
    }
};

// A second type on the same object, without the recorder's operations.
class Bystander : public Component {};

// Handed to SceneFixture, which runs it after the game's own components are registered and before
// the runtime exists. The strings given to op are the names that "op" in a binding must match. Add
// is the one operation here with a parameter, so it is the one whose bindings need "arg".
void registerTestTypes(Registry& r) {
    r.add<Bystander>("Bystander");
    r.add<Recorder>("Recorder")
        .op("Buy", &Recorder::Buy)
        .op("Upgrade", &Recorder::Upgrade)
        .op("Add", &Recorder::Add)
        .op("DestroyButton", &Recorder::DestroyButton);
}

// Makes the JSON of one UI object. Callers list only the components beyond the RectTransform,
// which is put in front of theirs, and the position is relative to the parent with z fixed at 0.
json element(std::string name, Vec2 position, Vec2 size, json components = json::array(),
             json children = json::array()) {
    json rect = {{"type", "RectTransform"}, {"size", {size.x, size.y}}};
    components.insert(components.begin(), std::move(rect));
    return {{"name", std::move(name)},
            {"position", {position.x, position.y, 0}},
            {"components", std::move(components)},
            {"children", std::move(children)}};
}

json button(json bindings, bool interactable = true) {
    return {{"type", "Button"}, {"interactable", interactable}, {"onClick", std::move(bindings)}};
}

// Managers with recorders, and a shop panel holding one button with the given bindings.
json shopScene(json bindings, bool interactable = true) {
    // Bystander stands before Recorder so that a target naming only "/Managers" cannot succeed by
    // taking the first component. Other holds a second recorder, to tell targets apart, and Empty
    // lists no components, for the load error that needs such a target.
    return json::array(
        {{{"name", "Managers"}, {"components", {{{"type", "Bystander"}}, {{"type", "Recorder"}}}}},
         {{"name", "Other"}, {"components", {{{"type", "Recorder"}}}}},
         {{"name", "Empty"}},
         {{"name", "UI"},
          {"components", {{{"type", "Canvas"}}}},
          {"children",
           {element("Shop", {0, 0}, {400, 400}, json::array(),
                    {element("Buy", {0, 0}, {200, 80},
                             {button(std::move(bindings), interactable)})})}}}});
}

class ButtonTest : public ::testing::Test {
  protected:
    // GoogleTest builds a new ButtonTest for each test, so runtime, scene and recorded calls never
    // carry over from one test to the next.
    SceneFixture f{&registerTestTypes};
    // Looks the recorder up again on each call, so it stays right after another load has replaced
    // the scene. A reference kept from before that load would not.
    std::vector<std::string>& managerCalls() { return f.get<Recorder>("/Managers").calls; }
    std::vector<std::string>& otherCalls() { return f.get<Recorder>("/Other").calls; }
};

TEST_F(ButtonTest, ClickCallsEveryBindingInOrder) {
    f.load(shopScene(json::array({{{"target", "/Managers#Recorder"}, {"op", "Upgrade"}},
                                  {{"target", "/Other#Recorder"}, {"op", "Buy"}},
                                  {{"target", "/Managers"}, {"op", "Add"}, {"arg", 2.5}},
                                  {{"target", "/Managers#Recorder"}, {"op", "Buy"}}})));
    std::string error;
    ASSERT_TRUE(f.rt().click("/UI/Shop/Buy", &error)) << error;
    // "/Managers" alone found the recorder although the Bystander comes first.
    EXPECT_EQ(managerCalls(), (std::vector<std::string>{"Upgrade", "Add 2.5", "Buy"}));
    EXPECT_EQ(otherCalls(), (std::vector<std::string>{"Buy"}));

    // Clicking through the component runs the same bindings again: three manager calls from the
    // first click and three from this one make 6.
    EXPECT_TRUE(f.get<Button>("/UI/Shop/Buy").click());
    EXPECT_EQ(managerCalls().size(), 6u);
}

TEST_F(ButtonTest, PressesAreIgnoredUnlessInteractableActiveAndEnabled) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so a plain function pointer can hold them.
        void (*change)(SceneFixture&);
    };
    const Case cases[] = {
        {"not interactable",
         [](SceneFixture& s) { s.get<Button>("/UI/Shop/Buy").interactable = false; }},
        {"its object inactive", [](SceneFixture& s) { s.object("/UI/Shop/Buy").setActive(false); }},
        {"its panel inactive", [](SceneFixture& s) { s.object("/UI/Shop").setActive(false); }},
        {"disabled", [](SceneFixture& s) { s.get<Button>("/UI/Shop/Buy").setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Loading again for each case undoes the change made by the one before, so each refusal
        // has a single cause.
        f.load(shopScene(json::array({{{"target", "/Managers#Recorder"}, {"op", "Buy"}}})));
        c.change(f);
        EXPECT_FALSE(f.get<Button>("/UI/Shop/Buy").click());
        EXPECT_TRUE(f.rt().click("/UI/Shop/Buy"));  // found, and the press ignored
        EXPECT_TRUE(managerCalls().empty());
    }
    // The same block set from the data this time. Once the flag is turned on, the next click
    // counts, and the single recorded call shows that the refused press was dropped rather than
    // kept for later.
    f.load(shopScene(json::array({{{"target", "/Managers#Recorder"}, {"op", "Buy"}}}), false));
    EXPECT_FALSE(f.get<Button>("/UI/Shop/Buy").click());
    f.get<Button>("/UI/Shop/Buy").interactable = true;
    EXPECT_TRUE(f.get<Button>("/UI/Shop/Buy").click());
    EXPECT_EQ(managerCalls().size(), 1u);
}

TEST_F(ButtonTest, GoneTargetsAreSkippedAndADestroyedButtonStops) {
    f.load(shopScene(json::array({{{"target", "/Other#Recorder"}, {"op", "Buy"}},
                                  {{"target", "/Managers#Recorder"}, {"op", "Upgrade"}},
                                  {{"target", "/Managers#Recorder"}, {"op", "DestroyButton"}},
                                  {{"target", "/Managers#Recorder"}, {"op", "Buy"}}})));
    // Destroyed after loading, because a binding to a missing object would already fail the load.
    // The first binding now points at something gone.
    f.scene().destroy(f.object("/Other"));
    LogCapture capture(f.rt().log());
    EXPECT_TRUE(f.get<Button>("/UI/Shop/Buy").click());
    // Binding 0 is skipped, 1 records "Upgrade", and 2 records its name and destroys the button.
    // Binding 3 must not run after that, so no "Buy" follows, yet the click still counts as taken.
    EXPECT_EQ(managerCalls(), (std::vector<std::string>{"Upgrade", "DestroyButton"}));
    // The one line is for the skipped target and names the button that holds the binding. Stopping
    // after the button's destruction logs nothing.
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_NE(capture.lines()[0].find("/UI/Shop/Buy"), std::string::npos) << capture.lines()[0];
}

TEST_F(ButtonTest, BindingsAddedInCodeAreChecked) {
    f.load(shopScene(json::array()));
    Button& b = f.get<Button>("/UI/Shop/Buy");
    Recorder& r = f.get<Recorder>("/Managers");
    LogCapture capture(f.rt().log());
    EXPECT_TRUE(b.addBinding(r, "Add", 4.0f));
    // The three refusals are an operation the recorder lacks, a missing argument, and an argument
    // for an operation that takes none. Each returns false and logs a line instead of throwing,
    // unlike the same mistakes in loaded data.
    EXPECT_FALSE(b.addBinding(r, "Sell"));
    EXPECT_FALSE(b.addBinding(r, "Add"));
    EXPECT_FALSE(b.addBinding(r, "Buy", 1.0f));
    EXPECT_EQ(capture.lines().size(), 3u);
    // Only the accepted binding was stored, so the click records one call.
    EXPECT_TRUE(b.click());
    EXPECT_EQ(r.calls, (std::vector<std::string>{"Add 4"}));
}

TEST_F(ButtonTest, BadBindingsAreLoadErrorsNamingTheBinding) {
    struct Case {
        const char* what;
        json binding;
        // Each string must occur somewhere in the error text. "Upgrade" in the first case is not
        // part of the binding, so finding it shows that the message also names operations the
        // component does have.
        std::vector<std::string> mentions;
    };
    const Case cases[] = {
        {"unknown operation",
         {{"target", "/Managers#Recorder"}, {"op", "BuyFireRate"}},
         {"onClick", "binding 1", "Recorder", "BuyFireRate", "Upgrade"}},
        {"no component has the operation",
         {{"target", "/Managers"}, {"op", "Sell"}},
         {"onClick", "binding 1", "Sell"}},
        {"target object without components",
         {{"target", "/Empty"}, {"op", "Buy"}},
         {"onClick/1/target", "/Empty"}},
        {"target component without the operation",
         {{"target", "/UI/Shop"}, {"op", "Buy"}},
         {"onClick", "binding 1", "RectTransform", "/UI/Shop"}},
        {"target not an object",
         {{"target", "/Nowhere"}, {"op", "Buy"}},
         {"onClick/1/target", "Nowhere"}},
        {"target type unknown",
         {{"target", "/Managers#Shop"}, {"op", "Buy"}},
         {"onClick/1/target", "Shop"}},
        {"target a number", {{"target", 3}, {"op", "Buy"}}, {"onClick/1", "component reference"}},
        {"missing argument", {{"target", "/Managers#Recorder"}, {"op", "Add"}}, {"onClick", "arg"}},
        {"extra argument",
         {{"target", "/Managers#Recorder"}, {"op", "Buy"}, {"arg", 1}},
         {"onClick", "arg"}},
        {"unknown key",
         {{"target", "/Managers#Recorder"}, {"op", "Buy"}, {"args", 1}},
         {"onClick/1/args"}},
        {"no operation", {{"target", "/Managers#Recorder"}}, {"onClick/1", "op"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad binding follows a good one, so its index is 1. A message that always named the
        // first binding would fail the checks for "binding 1" and "onClick/1".
        std::string error = f.loadError(
            shopScene(json::array({{{"target", "/Managers#Recorder"}, {"op", "Buy"}}, c.binding})));
        // An empty string means the scene loaded. The assertion then leaves the whole test, so
        // later cases are not tried.
        ASSERT_FALSE(error.empty());
        for (const std::string& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << m << " in: " << error;
    }
}

TEST_F(ButtonTest, AFailedLoadKeepsTheCurrentScene) {
    f.load(shopScene(json::array({{{"target", "/Managers#Recorder"}, {"op", "Buy"}}})));
    // Kept only to compare addresses. The click at the end shows that the old scene still works,
    // not merely that it is still there.
    Scene* before = &f.scene();
    EXPECT_FALSE(
        f.loadError(shopScene(json::array({{{"target", "/Managers"}, {"op", "Nope"}}}))).empty());
    EXPECT_EQ(&f.scene(), before);
    EXPECT_TRUE(f.get<Button>("/UI/Shop/Buy").click());
}

// Hit tests: a row of buttons on a canvas, with an overlay drawn after them.
class HitTest : public ::testing::Test {
  protected:
    // Label spans x 0..720 and comes after Left and Right but has no Button, so it must let
    // presses through to them. Overlay starts inactive so that the row can be tested first.
    void SetUp() override {
        json none = json::array();
        f.load(json::array({{{"name", "UI"},
                             {"components", {{{"type", "Canvas"}}}},
                             {"children",
                              {element("Left", {-100, 0}, {200, 100}, {button(none)},
                                       {element("Badge", {100, 0}, {100, 100}, {button(none)})}),
                               element("Right", {100, 0}, {200, 100}, {button(none)}),
                               element("Label", {0, 0}, {720, 100}),
                               element("Overlay", {0, 0}, {200, 100}, {button(none)})}}}}));
        f.object("/UI/Overlay").setActive(false);
    }
    // Turns the result into a name so that a failed check prints which button was hit.
    std::string hit(Vec2 p) {
        Button* b = buttonAt(f.scene(), p);
        return b ? b->object().name() : "none";
    }
    SceneFixture f;
};

TEST_F(HitTest, TheTopmostActiveButtonTakesThePress) {
    // The canvas centre is (360, 640). All span y 590..690; in x Left spans 160..360, its
    // Badge 310..410, Right 360..560.
    EXPECT_EQ(hit({200, 640}), "Left");
    EXPECT_EQ(hit({500, 640}), "Right");
    EXPECT_EQ(hit({340, 640}), "Badge");  // a child is drawn after its parent
    EXPECT_EQ(hit({400, 640}), "Right");  // Right is drawn after Badge
    EXPECT_EQ(hit({460, 590}), "Right");  // bottom edge inside
    EXPECT_EQ(hit({560, 640}), "none");   // right edge outside
    EXPECT_EQ(hit({200, 690}), "none");   // top edge outside
    EXPECT_EQ(hit({100, 640}), "none");

    // Overlay spans x 260..460, so the point at 400 lies in Badge, Right and Overlay, and the last
    // one drawn wins.
    f.object("/UI/Overlay").setActive(true);
    EXPECT_EQ(hit({400, 640}), "Overlay");
    f.get<Button>("/UI/Overlay").interactable = false;  // still covers what is behind
    EXPECT_EQ(hit({400, 640}), "Overlay");
    // A disabled button, unlike one that is merely not interactable, no longer covers anything,
    // and the press falls through to Right.
    f.get<Button>("/UI/Overlay").setEnabled(false);
    EXPECT_EQ(hit({400, 640}), "Right");

    // Badge goes inactive with its parent. The point at 340 lay in Left and Badge only, apart from
    // the disabled Overlay, as Right starts at 360.
    f.object("/UI/Left").setActive(false);
    EXPECT_EQ(hit({340, 640}), "none");
    f.object("/UI/Left").setActive(true);
    // Left is active again here, so only the disabled canvas can explain the miss.
    f.get<Canvas>("/UI").setEnabled(false);
    EXPECT_EQ(hit({200, 640}), "none");
}

}  // namespace
}  // namespace sawline
