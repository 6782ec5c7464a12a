// Owner-bound events, the singleton lookup and scene reloads by name.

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
#include "platform/events.h"
#include "platform/log.h"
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

// Each handler call leaves one log line with the listener's id, so a test can read who was called,
// and in what order, from the log alone.
class Listener : public Component {
  public:
    std::string id;
    std::function<void(Listener&)> whenA;  // runs after A is noted

    void A() {
        log().write("A " + id);
        // Run after the line is written, so a test can change the event or the scene in the middle
        // of a raise with this call already on record.
        if (whenA) whenA(*this);
    }
    void B() { log().write("B " + id); }
};

class Keeper : public Component {
  public:
    int count = 0;
};

// Inherits the static Instance lookup, which takes the scene to search.
class Boss : public Singleton<Boss> {
  public:
    int id = 0;
};

// The values differ from the C++ defaults of 0, so reading count 5 or id 1 shows that the file's
// fields were applied.
constexpr const char* kScene = R"({"objects": [
    {"name": "Keep", "components": [{"type": "Keeper", "count": 5}]},
    {"name": "Boss", "components": [{"type": "Boss", "id": 1}]}]})";

class World : public ::testing::Test {
  protected:
    // The component types are registered before the load because the scene file names them by
    // string. The capture is attached before the load as well, and several tests compare the first
    // lines() result exactly, so they rely on a good load logging nothing.
    World() {
        reg_.add<Listener>("Listener");
        reg_.add<Keeper>("Keeper").field("count", &Keeper::count);
        reg_.add<Boss>("Boss").field("id", &Boss::id);
        registerAllComponents(reg_);
        writeFile(sceneFile(), kScene);
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        capture_ = std::make_unique<LogCapture>(rt_->log());
        rt_->loadSceneFile(sceneFile());
    }
    // The stem matters: requestSceneLoad("scene") reloads this very file.
    fs::path sceneFile() const { return dir_.path() / "scenes" / "scene.json"; }
    // Asked of the runtime on each call, so that after a reload it gives the new scene and not the
    // old one.
    Scene& scene() { return *rt_->scene(); }
    // Each listener sits on its own root object named after the id, so a test can destroy one
    // owner without touching the others.
    Listener* listener(const std::string& id) {
        auto* l = scene().createObject(id)->add<Listener>();
        l->id = id;
        return l;
    }
    // Lines written since the previous call.
    std::vector<std::string> lines() {
        // seen_ is the index of the first unread line. With 3 lines already returned and 4
        // captured, the result holds just the fourth, and seen_ becomes 4.
        const auto& all = capture_->lines();
        std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
        seen_ = all.size();
        return out;
    }

    // Members are destroyed in reverse order: the capture goes before the runtime whose log it
    // reads, and the runtime before the registry and folder it was built with.
    TempDir dir_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<LogCapture> capture_;
    std::size_t seen_ = 0;
};

using GameEvents = World;
using SingletonLookup = World;
using SceneReload = World;
using Lines = std::vector<std::string>;

TEST_F(GameEvents, RaiseCallsEachHandlerOnceInSubscriptionOrder) {
    GameEvent e;
    Listener* x = listener("x");
    Listener* y = listener("y");
    e.raise();  // nothing subscribed
    e.subscribe<&Listener::A>(x);
    e.subscribe<&Listener::B>(y);
    e.subscribe<&Listener::A>(y);
    // The same owner and method a second time is not merged with the first entry: it counts
    // towards the size and is called again.
    e.subscribe<&Listener::A>(x);
    EXPECT_EQ(e.size(), 4u);
    e.raise();
    EXPECT_EQ(lines(), (Lines{"A x", "B y", "A y", "A x"}));
}

TEST_F(GameEvents, UnsubscribeRemovesTheLastMatchingEntryOnly) {
    GameEvent e;
    Listener* x = listener("x");
    Listener* y = listener("y");
    e.subscribe<&Listener::A>(x);
    e.subscribe<&Listener::B>(x);
    e.subscribe<&Listener::A>(y);
    e.subscribe<&Listener::A>(x);
    e.unsubscribe<&Listener::A>(x);  // the fourth entry, not the first
    e.raise();
    // Removing the first entry instead would give B x, A y, A x, so the order shows which one
    // went.
    EXPECT_EQ(lines(), (Lines{"A x", "B x", "A y"}));
    // Absent handlers: other method, other owner, nothing left.
    Listener* z = listener("z");
    e.unsubscribe<&Listener::B>(y);
    e.unsubscribe<&Listener::A>(z);
    EXPECT_EQ(e.size(), 3u);
    e.unsubscribe<&Listener::B>(x);
    // The first call took the only B entry, so this one changes nothing and the size goes from 3
    // to 2, not to 1.
    e.unsubscribe<&Listener::B>(x);
    EXPECT_EQ(e.size(), 2u);
    e.raise();
    EXPECT_EQ(lines(), (Lines{"A x", "A y"}));
}

TEST_F(GameEvents, RaiseWalksTheListAsItStoodAndSkipsDestroyedOwners) {
    GameEvent e;
    Listener* x = listener("x");
    Listener* y = listener("y");
    Listener* z = listener("z");
    // x subscribes a newcomer and removes y; y still runs in this raise, the newcomer not.
    Listener* late = listener("late");
    x->whenA = [&e, y, late](Listener&) {
        e.subscribe<&Listener::A>(late);
        e.unsubscribe<&Listener::A>(y);
    };
    e.subscribe<&Listener::A>(x);
    e.subscribe<&Listener::A>(y);
    e.subscribe<&Listener::A>(z);
    e.raise();
    EXPECT_EQ(lines(), (Lines{"A x", "A y", "A z"}));
    // Without this the next raise would subscribe late once more.
    x->whenA = nullptr;
    e.raise();
    EXPECT_EQ(lines(), (Lines{"A x", "A z", "A late"}));
    // An owner destroyed by an earlier handler of the same raise is skipped, and so is one
    // destroyed before.
    x->whenA = [this, z](Listener&) { scene().destroy(z->object()); };
    scene().destroy(late->object());
    // The list is x, z, late at this point: late is already destroyed and x's handler destroys z,
    // so just x writes a line.
    e.raise();
    EXPECT_EQ(lines(), (Lines{"A x"}));
}

TEST_F(SingletonLookup, EmptyUntilAnActiveInstanceThenCached) {
    Boss* first = Boss::Instance(scene());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 1);
    scene().findPath("/Boss")->setActive(false);
    // Cached, though its object is now inactive; gone once destroyed.
    EXPECT_EQ(Boss::Instance(scene()), first);
    scene().destroy(*scene().findPath("/Boss"));
    EXPECT_EQ(Boss::Instance(scene()), nullptr);
    Object* off = scene().createObject("Off");
    off->setActive(false);
    // The component exists, but on an inactive object, so the lookup still finds nothing.
    off->add<Boss>();
    EXPECT_EQ(Boss::Instance(scene()), nullptr);
    Boss* later = scene().createObject("Later")->add<Boss>();
    EXPECT_EQ(Boss::Instance(scene()), later);
}

TEST_F(SceneReload, RequestedLoadRebuildsEverythingFromTheFileAtTheEndOfTheFrame) {
    // A Ref turns false once its target is destroyed, which lets the test watch the old scene go
    // without touching a stale pointer.
    Ref<Object> keep(scene().findPath("/Keep"));
    Ref<Boss> oldBoss(Boss::Instance(scene()));
    ASSERT_TRUE(oldBoss);
    // This value and the Extra object exist in memory only. If the reload kept anything of the old
    // scene, the count would still be 99 or Extra would still be found.
    keep->get<Keeper>()->count = 99;
    scene().createObject("Extra");
    rt_->requestSceneLoad("scene");
    EXPECT_TRUE(keep) << "not before the end of the frame";
    rt_->frame(1.0f / 60.0f);
    EXPECT_FALSE(keep);
    EXPECT_FALSE(oldBoss);
    EXPECT_EQ(scene().findPath("/Extra"), nullptr);
    EXPECT_EQ(scene().findPath("/Keep")->get<Keeper>()->count, 5);
    // The cached instance of the old scene counts as absent; the new one is found.
    Boss* fresh = Boss::Instance(scene());
    ASSERT_NE(fresh, nullptr);
    // Checked against the object in the current scene and not against the old address, since freed
    // memory may be handed out again.
    EXPECT_EQ(&fresh->object(), scene().findPath("/Boss"));
}

TEST_F(SceneReload, BadSceneFileOnReloadKeepsTheCurrentSceneAndLogsOneLine) {
    Ref<Object> keep(scene().findPath("/Keep"));
    // Drops what was logged so far, so that the count below covers the reload alone.
    lines();
    // The value is missing after the line break, on the second line of the text, which is why the
    // message has to say "scene.json:2:".
    writeFile(sceneFile(), "{\"objects\": [\n  {\"name\": }\n]}");
    rt_->requestSceneLoad("scene");
    rt_->frame(1.0f / 60.0f);
    EXPECT_TRUE(keep);
    Lines written = lines();
    ASSERT_EQ(written.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(written[0].rfind("scene load failed: ", 0), 0u) << written[0];
    EXPECT_NE(written[0].find("scene.json:2:"), std::string::npos) << written[0];
    // A file that does not exist takes the same course as a malformed one: the scene stays and one
    // line names the file.
    rt_->requestSceneLoad("missing");
    rt_->frame(1.0f / 60.0f);
    EXPECT_TRUE(keep);
    written = lines();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_NE(written[0].find("missing.json"), std::string::npos) << written[0];
}

}  // namespace
}  // namespace sawline
