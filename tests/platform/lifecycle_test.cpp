// Hook dispatch of the scene runtime, pinned by a component that writes every hook it receives
// to the runtime's log.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/register_game.h"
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

// Writes "hook <id> <hook>" for every hook, then runs the test's action for it.
class Recorder : public Component {
  public:
    std::string id;
    // Optional; it gets the recorder and the bare hook name, so one function can react to a single
    // hook and ignore the others.
    std::function<void(Recorder&, const std::string&)> action;

    void onCreate() override { note("create"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void onBegin() override { note("begin"); }
    void onFrame() override { note("frame"); }
    // Not a lifecycle hook but an operation, registered under its name and reached through
    // Runtime::invoke. It is logged like the hooks, so its place among them can be checked.
    void Poke() { note("poke"); }

  private:
    // The line is written before the action runs, so hooks that the action sets off appear after
    // the one that caused them, as in "first enabled", "first disabled".
    void note(const std::string& hook) {
        log().write("hook " + id + " " + hook);
        if (action) action(*this, hook);
    }
};

// A plain class and not a gtest fixture, because each test hands its own scene text to the
// constructor.
class Game {
  public:
    // The scene is loaded here, so the create and enabled hooks of its active objects have already
    // run when the constructor returns. The capture is attached before the load to catch them.
    explicit Game(const std::string& sceneJson) {
        reg_.add<Recorder>("Recorder").field("id", &Recorder::id).op("Poke", &Recorder::Poke);
        registerAllComponents(reg_);
        fs::path file = dir_.path() / "scenes" / "scene.json";
        // An ofstream does not create missing folders. The place and name of the file are what
        // lets requestSceneLoad("scene") find it later.
        fs::create_directories(file.parent_path());
        std::ofstream(file) << sceneJson;
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        capture_ = std::make_unique<LogCapture>(rt_->log());
        rt_->loadSceneFile(file);
    }

    Runtime& rt() { return *rt_; }
    Scene& scene() { return *rt_->scene(); }
    void frame() { rt_->frame(1.0f / 60.0f); }

    // Hooks recorded since the previous call, as "<id> <hook>".
    std::vector<std::string> hooks() {
        std::vector<std::string> out;
        const auto& lines = capture_->lines();
        // seen_ moves past every line, but only those with the "hook " prefix are returned, less
        // its 5 characters: "hook a create" becomes "a create". Other log output cannot upset a
        // comparison.
        for (; seen_ < lines.size(); ++seen_) {
            if (lines[seen_].rfind("hook ", 0) == 0) out.push_back(lines[seen_].substr(5));
        }
        return out;
    }

    // A recorder on a new object under an inactive holder, so that the test can set its action
    // before any hook runs; activate the holder to let the hooks go.
    Object* holder() {
        // Made on first use, so tests that do not need it have no extra object in their scene. The
        // pointer is not owning and is good only while that object exists.
        if (!holder_) {
            holder_ = scene().createObject("Holder");
            holder_->setActive(false);
        }
        return holder_;
    }
    // The id is set before the component is added: on an active object its hooks run at once.
    Recorder* recorder(Object* obj, const std::string& id) {
        auto r = std::make_unique<Recorder>();
        r->id = id;
        // Ownership passes to the object, and the caller gets a plain pointer. The static_cast
        // holds because the component was created as a Recorder just above.
        return static_cast<Recorder*>(obj->addComponent(std::move(r)));
    }

  private:
    // Destroyed in reverse order: the capture before the runtime whose log it reads, the runtime
    // before the registry and the folder.
    TempDir dir_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<LogCapture> capture_;
    std::size_t seen_ = 0;
    Object* holder_ = nullptr;
};

using Hooks = std::vector<std::string>;

constexpr const char* kEmptyScene = R"({"objects": []})";

TEST(SceneHooks, StartRunsCreateAndEnabledThenBeginBeforeTheFirstFrame) {
    Game g(R"({"objects": [
        {"name": "A", "components": [{"type": "Recorder", "id": "a"},
                                     {"type": "Recorder", "id": "b", "enabled": false}]},
        {"name": "B", "components": [{"type": "Recorder", "id": "c"}]}]})");
    // Each component gets create and enabled before the next one gets anything. The disabled b is
    // created but not enabled.
    EXPECT_EQ(g.hooks(), (Hooks{"a create", "a enabled", "b create", "c create", "c enabled"}));
    g.frame();
    // All pending begins run before the first frame hook, so a component can count on the others
    // in the scene having begun.
    EXPECT_EQ(g.hooks(), (Hooks{"a begin", "c begin", "a frame", "c frame"}));
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"a frame", "c frame"}));
}

TEST(SceneHooks, DisabledComponentGetsBeginInTheFrameAfterItIsEnabled) {
    Game g(R"({"objects": [{"name": "A", "components": [
        {"type": "Recorder", "id": "a"}, {"type": "Recorder", "id": "b", "enabled": false}]}]})");
    g.frame();
    g.hooks();
    // Components keep the order of the file, so index 1 is b.
    auto* b = dynamic_cast<Recorder*>(g.scene().findPath("/A")->components()[1].get());
    b->setEnabled(true);
    // enabled runs inside setEnabled, without waiting for a frame, and create is not repeated
    // since b had it at the load.
    EXPECT_EQ(g.hooks(), (Hooks{"b enabled"}));
    g.frame();
    // Frame order stays creation order even though b began later.
    EXPECT_EQ(g.hooks(), (Hooks{"b begin", "a frame", "b frame"}));
}

TEST(SceneHooks, ObjectsThatStartInactiveGetNothingUntilActivated) {
    Game g(R"({"objects": [{"name": "P", "active": false, "children": [
        {"name": "C", "components": [{"type": "Recorder", "id": "c"}]}]}]})");
    g.frame();
    // Not even create runs under an inactive parent, although C's own flag is true.
    EXPECT_TRUE(g.hooks().empty());
    Object* c = g.scene().findPath("/P/C");
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    g.scene().findPath("/P")->setActive(true);
    EXPECT_TRUE(c->activeInHierarchy());
    EXPECT_EQ(g.hooks(), (Hooks{"c create", "c enabled"}));
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"c begin", "c frame"}));
}

TEST(SceneHooks, EnabledAndDisabledFollowTheEffectiveStateNeverTwiceInARow) {
    Game g(R"({"objects": [{"name": "P", "children": [
        {"name": "C", "components": [{"type": "Recorder", "id": "c"}]}]}]})");
    g.hooks();
    Object* p = g.scene().findPath("/P");
    Object* c = g.scene().findPath("/P/C");
    Component* rec = c->components()[0].get();
    struct Step {
        std::function<void()> change;
        Hooks expected;
    };
    // The hooks follow one combined state: the component is enabled, its object is active and so
    // is every ancestor. A step expects a hook only when that whole state flips, so switching P on
    // while C is still off gives none.
    std::vector<Step> steps = {
        {[&] { rec->setEnabled(false); }, {"c disabled"}},
        {[&] { c->setActive(false); }, {}},    // already disabled
        {[&] { rec->setEnabled(true); }, {}},  // object still inactive
        {[&] { c->setActive(true); }, {"c enabled"}},
        {[&] { p->setActive(false); }, {"c disabled"}},
        {[&] { c->setActive(false); }, {}},
        {[&] { p->setActive(true); }, {}},  // child still inactive itself
        {[&] { c->setActive(true); }, {"c enabled"}},
        {[&] { c->setActive(true); }, {}},
        {[&] { rec->setEnabled(true); }, {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        steps[i].change();
        // hooks() also clears what it returns, so each step sees only the hooks of its own change.
        EXPECT_EQ(g.hooks(), steps[i].expected) << "step " << i;
    }
}

TEST(SceneHooks, ComponentDisabledAgainBeforeItsFirstFrameGetsNoBegin) {
    Game g(kEmptyScene);
    Recorder* r = g.recorder(g.scene().createObject("A"), "a");
    // Begin is still pending here, and the frame below must not deliver it to a disabled
    // component.
    r->setEnabled(false);
    EXPECT_EQ(g.hooks(), (Hooks{"a create", "a enabled", "a disabled"}));
    g.frame();
    EXPECT_TRUE(g.hooks().empty());
    r->setEnabled(true);
    g.frame();
    g.frame();
    // The pending begin was kept, not lost: it comes once, in the first frame that finds the
    // component enabled.
    EXPECT_EQ(g.hooks(), (Hooks{"a enabled", "a begin", "a frame", "a frame"}));
}

TEST(SceneHooks, ComponentCreatedDuringFrameGetsItsFirstFrameInTheNextFrame) {
    Game g(kEmptyScene);
    Recorder* a = g.recorder(g.holder(), "a");
    a->action = [&g](Recorder& self, const std::string& hook) {
        // The path check keeps this to one new object; without it every frame would add another.
        if (hook == "frame" && !self.scene().findPath("/Holder/New"))
            g.recorder(self.scene().createObject("New", &self.object()), "n");
    };
    g.holder()->setActive(true);
    g.frame();
    // create and enabled of n run at once, inside a's frame hook, but n has no frame hook yet: it
    // must begin first, and the begins of this frame are over.
    EXPECT_EQ(g.hooks(),
              (Hooks{"a create", "a enabled", "a begin", "a frame", "n create", "n enabled"}));
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"n begin", "a frame", "n frame"}));
}

TEST(SceneHooks, HookDeactivatingItsOwnObjectStopsTheRestOfTheDispatch) {
    Game g(kEmptyScene);
    Object* obj = g.scene().createObject("A", g.holder());
    // The objects sit under the inactive holder, so the action is in place before the first hook
    // runs.
    Recorder* first = g.recorder(obj, "first");
    g.recorder(obj, "second");
    Object* later = g.scene().createObject("B", g.holder());
    g.recorder(later, "later");
    first->action = [](Recorder& self, const std::string& hook) {
        if (hook == "enabled") self.object().setActive(false);
    };
    g.holder()->setActive(true);
    EXPECT_FALSE(obj->activeInHierarchy());
    // The disabled hook runs nested inside first's enabled. After it the dispatch gives up on this
    // object, so second is not even created, while the next object B goes on as usual.
    EXPECT_EQ(g.hooks(), (Hooks{"first create", "first enabled", "first disabled", "later create",
                                "later enabled"}));
    // Left in place, the action would switch the object off again during the next activation.
    first->action = nullptr;
    obj->setActive(true);
    // first was created before and is only enabled again, while second now gets the create that
    // was withheld.
    EXPECT_EQ(g.hooks(), (Hooks{"first enabled", "second create", "second enabled"}));
}

TEST(SceneHooks, HookDeactivatingALaterSiblingWithholdsItsHooks) {
    Game g(kEmptyScene);
    Recorder* a = g.recorder(g.scene().createObject("A", g.holder()), "a");
    Object* b = g.scene().createObject("B", g.holder());
    g.recorder(b, "b");
    a->action = [b](Recorder&, const std::string& hook) {
        // B has had no hook at this point, so it gets neither create nor, in the next frame,
        // begin.
        if (hook == "create") b->setActive(false);
    };
    g.holder()->setActive(true);
    EXPECT_EQ(g.hooks(), (Hooks{"a create", "a enabled"}));
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"a begin", "a frame"}));
}

TEST(SceneHooks, HookDeactivatingAnEarlierSiblingMidFrameIsSeenByLaterHooks) {
    Game g(kEmptyScene);
    Object* a = g.scene().createObject("A");
    g.recorder(a, "a");
    Recorder* b = g.recorder(g.scene().createObject("B"), "b");
    Recorder* c = g.recorder(g.scene().createObject("C"), "c");
    g.frame();
    g.hooks();
    b->action = [a](Recorder&, const std::string& hook) {
        if (hook == "frame") a->setActive(false);
    };
    bool sawInactive = false;
    c->action = [a, &sawInactive](Recorder&, const std::string& hook) {
        if (hook == "frame") sawInactive = !a->activeInHierarchy();
    };
    g.frame();
    // a had its frame before b switched it off, so that one stays, and its disabled hook falls
    // between b's frame and c's.
    EXPECT_EQ(g.hooks(), (Hooks{"a frame", "b frame", "a disabled", "c frame"}));
    EXPECT_TRUE(sawInactive);
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"b frame", "c frame"}));
}

// Fault: the dispatch walked the children (and the scene roots) by index, so an object that
// destroyed itself in onCreate made its next sibling slip past activation for good.
TEST(SceneHooks, ObjectDestroyingItselfInCreateDoesNotSkipItsNextSibling) {
    Game g(kEmptyScene);
    Recorder* a = g.recorder(g.scene().createObject("A", g.holder()), "a");
    g.recorder(g.scene().createObject("B", g.holder()), "b");
    a->action = [](Recorder& self, const std::string& hook) {
        if (hook == "create") self.scene().destroy(self.object());
    };
    g.holder()->setActive(true);
    // a was destroyed before it was enabled, so it gets neither enabled nor disabled.
    EXPECT_EQ(g.hooks(), (Hooks{"a create", "b create", "b enabled"}));
    Object* b = g.scene().findPath("/Holder/B");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"b begin", "b frame"}));
}

TEST(SceneHooks, SceneRootDestroyingItselfAtStartDoesNotSkipTheNextRoot) {
    // Destroys its object from within the load itself. Game offers no way to set a Recorder's
    // action that early, so this test registers its own type and builds its own runtime.
    struct SelfDestroyer : Component {
        void onCreate() override { scene().destroy(object()); }
    };
    TempDir dir;
    Registry reg;
    reg.add<SelfDestroyer>("SelfDestroyer");
    reg.add<Recorder>("Recorder").field("id", &Recorder::id);
    registerAllComponents(reg);
    fs::path file = dir.path() / "scene.json";
    std::ofstream(file) << R"({"objects": [
        {"name": "Gone", "components": [{"type": "SelfDestroyer"}]},
        {"name": "Next", "components": [{"type": "Recorder", "id": "next"}]}]})";
    RuntimeConfig cfg;
    cfg.contentRoot = dir.path();
    Runtime rt(reg, cfg);
    LogCapture capture(rt.log());
    rt.loadSceneFile(file);
    EXPECT_EQ(rt.scene()->findPath("/Gone"), nullptr);
    // An exact count of one catches a sibling that is skipped as well as one that is activated
    // twice.
    EXPECT_EQ(capture.countOf("hook next create"), 1u);
    EXPECT_EQ(capture.countOf("hook next enabled"), 1u);
}

TEST(SceneHooks, DestroyRunsDisabledFirstAndIsSafeInTheMiddleOfAFrame) {
    Game g(kEmptyScene);
    Object* victim = g.scene().createObject("Victim");
    g.recorder(victim, "v");
    g.recorder(g.scene().createObject("Child", victim), "child");
    Recorder* killer = g.recorder(g.scene().createObject("Killer"), "k");
    g.recorder(g.scene().createObject("After"), "after");
    g.frame();
    g.hooks();
    Ref<Object> ref(victim);
    Ref<Component> childComp(g.scene().findPath("/Victim/Child")->components()[0].get());
    killer->action = [&](Recorder& self, const std::string& hook) {
        // Testing ref as well makes this happen once: in later frames the victim is gone and ref
        // is false.
        if (hook == "frame" && ref) {
            // The disabled hooks run inside this call, parent before child, and both refs are
            // already empty when it returns, not just at the end of the frame.
            self.scene().destroy(*ref);
            EXPECT_FALSE(ref);
            EXPECT_FALSE(childComp);
        }
    };
    g.frame();
    // Two components ahead of the killer vanish during the walk, yet "after" still gets its frame
    // hook exactly once.
    EXPECT_EQ(g.hooks(), (Hooks{"v frame", "child frame", "k frame", "v disabled", "child disabled",
                                "after frame"}));
    EXPECT_TRUE(ref.dangling());
    EXPECT_EQ(g.scene().findPath("/Victim"), nullptr);
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"k frame", "after frame"}));
}

// Calls Poke on the recorder at `path` whenever the test has set one, as a script's invoke does.
struct Poker : InputSource {
    std::string path;
    void sample(Input&, Runtime& rt) override {
        // An empty path means that there is nothing to do in this frame.
        if (path.empty()) return;
        EXPECT_TRUE(rt.invoke(path, "Recorder", "Poke", {}));
        // Cleared so that each path the test sets leads to one call and not to one in every frame.
        path.clear();
    }
};

TEST(SceneHooks, AnOperationFromInputReachesOnlyComponentsThatHaveBegun) {
    Game g(R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "id": "a"}]},
        {"name": "B", "components": [{"type": "Recorder", "id": "b", "enabled": false}]}]})");
    Poker poker;
    // The runtime is handed a pointer to a local. poker is declared after g and so destroyed
    // before it, which is why the test sets the source back to null at the end.
    g.rt().setInputSource(&poker);
    g.hooks();
    // The scene's first frame: a begins before the operation reaches it.
    poker.path = "/A";
    g.frame();
    // Input is sampled after the pending begins and before the frame hooks, so the poke falls
    // between the two.
    EXPECT_EQ(g.hooks(), (Hooks{"a begin", "a poke", "a frame"}));
    // Later frames keep their order.
    poker.path = "/A";
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"a poke", "a frame"}));
    auto* b = dynamic_cast<Recorder*>(g.scene().findPath("/B")->components()[0].get());
    b->setEnabled(true);
    // Drops "b enabled", so that the next comparison covers only the frame.
    g.hooks();
    poker.path = "/B";
    g.frame();
    EXPECT_EQ(g.hooks(), (Hooks{"b begin", "b poke", "a frame", "b frame"}));
    // The first frame after a reload, like the first after the load.
    g.rt().requestSceneLoad("scene");
    // This frame still runs the old scene and swaps it at the end. The hooks of the load are
    // dropped next, and the following frame is the new scene's first.
    g.frame();
    g.hooks();
    poker.path = "/A";
    g.frame();
    // This is the rebuilt a, found by the same path, so its begin comes again ahead of the poke.
    EXPECT_EQ(g.hooks(), (Hooks{"a begin", "a poke", "a frame"}));
    g.rt().setInputSource(nullptr);
}

}  // namespace
}  // namespace sawline
