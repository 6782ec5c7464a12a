// Component lookup, templates and instantiation, destruction and the singleton lookup.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/register_game.h"
#include "platform/component.h"
#include "platform/copy_pool.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/singleton.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// Fields of every kind a copy must carry, and what its hooks saw.
class Linker : public Component {
  public:
    int value = 0;
    Ref<Object> target;
    Ref<Linker> peer;
    std::vector<Ref<Object>> list;

    // Minus one in all three components is a value no test expects, so an onCreate that never ran
    // cannot pass for one that ran at the origin.
    Vec3 createdAt{-1.0f};  // world position in onCreate
    int creates = 0;
    int enables = 0;
    int begins = 0;

    // Reads the world position at the moment of the call. A pose applied after the hooks would
    // leave the old position here, which is how the instantiate test tells the order of the two
    // steps.
    void onCreate() override {
        createdAt = transform().position();
        ++creates;
    }
    void onEnabled() override { ++enables; }
    void onBegin() override { ++begins; }
};

// Carries no data. Tests compare its address and its enabled state.
class Marker : public Component {};

// The id tells two instances apart: the one on /Hidden loads with 1, the one a test adds gets 2.
class Unique : public Singleton<Unique> {
  public:
    int id = 0;
};

// Paths in here start at the template's own root, /Gate. The scene renames its instance to Gate1,
// so these references resolve in the copy only if they are remapped by object and not by name. The
// tree holds two objects and two Linkers, and the counts in the tests below depend on that.
constexpr const char* kGateTemplate = R"({"object": {
    "name": "Gate",
    "components": [{"type": "Linker", "value": 1, "target": "/Gate/Top", "peer": "/Gate/Top#Linker"}],
    "children": [{"name": "Top", "tag": "top", "layer": 3, "components": [
        {"type": "Linker", "value": 2, "target": "templates/gate.json", "list": ["/Gate", "/Gate/Top"]},
        {"type": "Marker", "enabled": false}]}]}})";

// The order of the roots matters. Hidden stands before Shown, so a lookup that ignored the active
// flag would return Hidden's Marker. Linkers on active objects number five: Gate1, Gate1/Top,
// Source, Source/Inner and Spawner. The sixth sits on the inactive Deep. Adding a Linker or moving
// a root changes what the tests expect.
constexpr const char* kScene = R"({"objects": [
    {"name": "World", "children": [{"name": "Target"}]},
    {"name": "Hidden", "active": false, "components": [{"type": "Marker"}, {"type": "Unique", "id": 1}]},
    {"name": "Shown", "components": [{"type": "Marker"}],
     "children": [{"name": "Deep", "active": false, "components": [{"type": "Linker", "value": 9}]}]},
    {"name": "Dup"}, {"name": "Dup"},
    {"instance": "templates/gate.json", "name": "Gate1", "position": [0, 0, 10],
     "override": {"Top#Linker": {"value": 7}}},
    {"name": "Source", "components": [{"type": "Linker", "target": "/World/Target", "peer": "/Source#Linker"}],
     "children": [{"name": "Inner", "components": [{"type": "Linker", "target": "/Source"}]}]},
    {"name": "Spawner", "components": [{"type": "Linker", "target": "templates/gate.json"}]}
]})";

class SceneWithTemplates : public ::testing::Test {
  protected:
    // The types are registered and both files written before the load, because the scene names the
    // types and pulls in gate.json while it loads.
    SceneWithTemplates() {
        reg_.add<Linker>("Linker")
            .field("value", &Linker::value)
            .field("target", &Linker::target)
            .field("peer", &Linker::peer)
            .field("list", &Linker::list);
        reg_.add<Marker>("Marker");
        reg_.add<Unique>("Unique").field("id", &Unique::id);
        registerAllComponents(reg_);
        writeFile(dir_.path() / "templates" / "gate.json", kGateTemplate);
        writeFile(dir_.path() / "scenes" / "scene.json", kScene);
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        rt_->loadSceneFile(dir_.path() / "scenes" / "scene.json");
    }
    Scene& scene() { return *rt_->scene(); }
    // Null when the path leads to no object or to more than one.
    Object* at(const char* path) { return scene().findPath(path); }
    // The path must lead to exactly one object, since the result of at() is used without a check.
    // The returned Linker may still be null.
    Linker* linker(const char* path) { return at(path)->get<Linker>(); }

    TempDir dir_;
    Registry reg_;
    // Declared last so that it is destroyed first, before the registry it was built with and the
    // directory its content root points to.
    std::unique_ptr<Runtime> rt_;
};

using ComponentLookup = SceneWithTemplates;
using Templates = SceneWithTemplates;
using Destroy = SceneWithTemplates;

TEST_F(ComponentLookup, OnObjectParentsAndChildren) {
    Object* deep = at("/Shown/Deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->get<Marker>(), nullptr);
    // Deep has no Marker of its own, so the search has to climb to Shown.
    EXPECT_EQ(deep->getInParent<Marker>(), at("/Shown")->get<Marker>());
    // The search starts at the object itself: Deep's own Linker is the answer although it was
    // asked through the parents.
    EXPECT_EQ(deep->getInParent<Linker>(), deep->get<Linker>());
    // Also on inactive descendants.
    EXPECT_EQ(at("/Shown")->getInChildren<Linker>(), deep->get<Linker>());
    EXPECT_EQ(at("/World")->getInChildren<Linker>(), nullptr);
    // Top's Marker is disabled in the template and is still found, so this lookup does not filter
    // by the enabled flag.
    EXPECT_EQ(at("/Gate1")->getInChildren<Marker>(), at("/Gate1/Top")->get<Marker>());
}

TEST_F(ComponentLookup, FindComponentSkipsInactiveObjectsAndTemplates) {
    EXPECT_EQ(scene().findComponent<Marker>(), at("/Shown")->get<Marker>());
    std::vector<Linker*> all = scene().findComponents<Linker>();
    // Gate1 (2), Source (2), Spawner; not the inactive Deep nor the template's originals.
    ASSERT_EQ(all.size(), 5u);
    for (Linker* l : all)
        EXPECT_FALSE(l->object().isTemplate()) << l->object().path();
    // Results follow the order of the scene file. Gate1 is the first active object there with a
    // Linker, and its own comes before its child's.
    EXPECT_EQ(all.front(), linker("/Gate1"));
    // The one Unique in the scene sits on the inactive Hidden.
    EXPECT_EQ(scene().findComponent<Unique>(), nullptr);
}

TEST_F(ComponentLookup, FindPathIsNullWhenAbsentOrAmbiguous) {
    EXPECT_NE(at("/World/Target"), nullptr);
    EXPECT_EQ(at("/World/Nope"), nullptr);
    // Two roots are named Dup, and the lookup gives neither instead of picking the first.
    EXPECT_EQ(at("/Dup"), nullptr);
    // A path needs its leading slash, even for a root.
    EXPECT_EQ(at("World"), nullptr);
    EXPECT_EQ(at(""), nullptr);
}

TEST_F(Templates, SceneInstanceLoadsWithOverridesAndInnerReferencesRemapped) {
    Object* gate = at("/Gate1");
    ASSERT_NE(gate, nullptr);
    EXPECT_FALSE(gate->isTemplate());
    EXPECT_EQ(gate->transform().position(), Vec3(0, 0, 10));
    Object* top = at("/Gate1/Top");
    EXPECT_EQ(top->tag(), "top");
    EXPECT_EQ(top->layer(), 3);
    EXPECT_FALSE(top->get<Marker>()->enabled());
    // The override addresses Top#Linker, so the root's Linker keeps the template's 1 while the one
    // on Top goes from 2 to 7.
    EXPECT_EQ(linker("/Gate1")->value, 1);
    EXPECT_EQ(linker("/Gate1/Top")->value, 7);
    EXPECT_EQ(linker("/Gate1")->target.get(), top);
    EXPECT_EQ(linker("/Gate1")->peer.get(), linker("/Gate1/Top"));
    ASSERT_EQ(linker("/Gate1/Top")->list.size(), 2u);
    EXPECT_EQ(linker("/Gate1/Top")->list[0].get(), gate);
    EXPECT_EQ(linker("/Gate1/Top")->list[1].get(), top);
    // The template naming its own file names its root, which is inside the copied tree; a
    // scene object naming it keeps the template.
    Object* original = scene().findTemplate("templates/gate.json");
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(linker("/Gate1/Top")->target.get(), gate);
    EXPECT_EQ(original->child(0)->get<Linker>()->target.get(), original);
    EXPECT_EQ(linker("/Spawner")->target.get(), original);
    // The override went to the copy, not to the template.
    EXPECT_EQ(original->child(0)->get<Linker>()->value, 2);
}

TEST_F(Templates, InstantiateRunsHooksOnTheCopyWithItsWorldPoseSet) {
    // Spawner's field names the file, so this is the template itself and not a copy in the scene.
    Object* original = linker("/Spawner")->target.get();
    Vec3 pos{3, 4, 5};
    Quat rot = fromEuler({0, 90, 0});
    Object* copy = scene().instantiate(*original, pos, rot, at("/World"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->parent(), at("/World"));
    EXPECT_FALSE(copy->isTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_NEAR(glm::distance(copy->transform().position(), pos), 0.0f, 1e-5f);
    EXPECT_LT(angleBetween(copy->transform().rotation(), rot), 0.01f);

    Linker* rootLinker = copy->get<Linker>();
    Linker* topLinker = copy->child(0)->get<Linker>();
    EXPECT_EQ(rootLinker->creates, 1);
    EXPECT_EQ(rootLinker->enables, 1);
    // onCreate and onEnabled have run by the time instantiate returns. onBegin waits for the next
    // frame, which is run further down.
    EXPECT_EQ(rootLinker->begins, 0);
    EXPECT_NEAR(glm::distance(rootLinker->createdAt, pos), 0.0f, 1e-5f);
    // The child's hook must also see its final place, so the whole tree has to be posed before the
    // first onCreate runs.
    EXPECT_NEAR(glm::distance(topLinker->createdAt, copy->child(0)->transform().position()), 0.0f,
                1e-5f);
    EXPECT_EQ(rootLinker->target.get(), copy->child(0));
    EXPECT_EQ(rootLinker->peer.get(), topLinker);
    // The disabled component is created but not enabled.
    EXPECT_FALSE(copy->child(0)->get<Marker>()->isActiveAndEnabled());
    rt_->frame(1.0f / 60.0f);
    EXPECT_EQ(rootLinker->begins, 1);
    EXPECT_EQ(topLinker->begins, 1);
    // The originals never ran a hook.
    EXPECT_EQ(original->get<Linker>()->creates, 0);
}

TEST_F(Templates, InstantiatingASceneObjectKeepsOutsideReferences) {
    Object* copy = scene().instantiate(*at("/Source"));
    // Target lies outside the copied tree and stays as it was. The next two references point into
    // the tree, one at the root itself and one from Inner up to it, and both move to the copy.
    EXPECT_EQ(copy->get<Linker>()->target.get(), at("/World/Target"));
    EXPECT_EQ(copy->get<Linker>()->peer.get(), copy->get<Linker>());
    EXPECT_EQ(copy->child(0)->get<Linker>()->target.get(), copy);
    // The counter is not a registered field, so the copy starts from its own 0 and reaches 1
    // whatever the source has counted.
    EXPECT_EQ(copy->get<Linker>()->creates, 1);
    // Now two roots are named Source.
    EXPECT_EQ(at("/Source"), nullptr);
}

// Fault: the copy was created under its own original before the original's children were
// walked, so the copy copied itself without end.
TEST_F(Templates, InstantiatingAnObjectUnderItselfCopiesItOnce) {
    Object* source = at("/Source");
    Object* copy = scene().instantiate(*source, source);
    EXPECT_EQ(copy->parent(), source);
    // Inner and the copy. The copy holds just its own Inner, because the source had one child when
    // the copying began.
    EXPECT_EQ(source->childCount(), 2);
    EXPECT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->child(0)->childCount(), 0);
    EXPECT_EQ(copy->child(0)->get<Linker>()->target.get(), copy);
    // Still unambiguous, since the first copy under Source is itself named Source.
    Object* inner = at("/Source/Inner");
    Object* copyOfInner = scene().instantiate(*source, inner);
    EXPECT_EQ(copyOfInner->parent(), inner);
    EXPECT_EQ(copyOfInner->childCount(), 2);  // Inner and the first copy, not itself
}

TEST_F(Templates, CopyPoolReusesSwitchedOffCopiesAtTheOriginalsLocalTransform) {
    Object* original = linker("/Spawner")->target.get();
    CopyPool pool;
    Object& a = pool.take(scene(), *original, Vec3(1, 0, 0), identityQuat());
    Object& b = pool.take(scene(), *original, Vec3(2, 0, 0), identityQuat());
    EXPECT_NE(&a, &b);                        // the first is still in use
    a.transform().setLocalScale(Vec3(7.0f));  // what its effect left behind
    a.setActive(false);
    // Counted after both copies exist, so a reuse must leave the number as it is.
    std::size_t objects = scene().objectCount();
    Object& again = pool.take(scene(), *original, Vec3(3, 0, 0), identityQuat());
    EXPECT_EQ(&again, &a);
    EXPECT_TRUE(again.activeInHierarchy());
    EXPECT_EQ(again.transform().position(), Vec3(3, 0, 0));
    // The scale of 7 left on the copy must not survive into its next use.
    EXPECT_EQ(again.transform().localScale(), original->transform().localScale());
    EXPECT_EQ(scene().objectCount(), objects);
    // Hooks ran once for each copy: a reused one is switched on again, not made again.
    EXPECT_EQ(a.get<Linker>()->creates, 1);
    EXPECT_EQ(a.get<Linker>()->enables, 2);
    EXPECT_EQ(pool.size(), 2u);

    // Both earlier copies are switched on again by now, so the pool has to make a third.
    Object& under = pool.take(scene(), *original, at("/World"));
    EXPECT_EQ(under.parent(), at("/World"));
    EXPECT_EQ(pool.size(), 3u);
}

TEST_F(Destroy, EveryReferenceIntoTheTreeReadsNullAtOnce) {
    Ref<Object> gate(at("/Gate1"));
    Ref<Object> top(at("/Gate1/Top"));
    Ref<Linker> topLinker(linker("/Gate1/Top"));
    Ref<Marker> marker(at("/Gate1/Top")->get<Marker>());
    std::size_t before = scene().objectCount();
    scene().destroy(*gate);
    EXPECT_FALSE(gate);
    EXPECT_FALSE(top);
    EXPECT_FALSE(topLinker);
    EXPECT_FALSE(marker);
    EXPECT_TRUE(top.dangling());
    EXPECT_EQ(at("/Gate1"), nullptr);
    // Gate1 and its child Top are gone.
    EXPECT_EQ(scene().objectCount(), before - 2);
    // Five before, less the two in the gate: Source, Inner and Spawner remain.
    EXPECT_EQ(scene().findComponents<Linker>().size(), 3u);
    rt_->frame(1.0f / 60.0f);
    EXPECT_FALSE(gate);
}

TEST_F(Destroy, DestroyedSingletonIsSearchedAgain) {
    // Hidden is inactive, so nothing is found. The miss must not be remembered, or the search
    // after setActive would fail too.
    EXPECT_EQ(Unique::Instance(scene()), nullptr);
    at("/Hidden")->setActive(true);
    Unique* first = Unique::Instance(scene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    Object* other = scene().createObject("Other");
    auto* second = other->add<Unique>();
    second->id = 2;
    EXPECT_EQ(Unique::Instance(scene()), first);  // the first found wins and stays cached
    // This destroys the cached instance. The next call has to notice that and search again, which
    // leads to the one on Other.
    scene().destroy(*at("/Hidden"));
    EXPECT_EQ(Unique::Instance(scene()), second);
}

}  // namespace
}  // namespace sawline
