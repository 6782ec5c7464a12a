// The same scene and inputs give the same poses and contacts, bit for bit.

#include <cstring>
#include <string>
#include <vector>

#include "physics/physics_fixture.h"

namespace sawline::physics_test {
namespace {

// A heap of tumbling boxes and capsules on a floor, a trigger zone, and a kinematic sweeper
// that game code drives across them.
json heap() {
    json objects = {object("Floor", Vec3(0.0f), {boxCollider({12, 1, 12}), recorder()}),
                    object("Zone", {2, 1.5f, 0}, {boxCollider({2, 2, 6}, true), recorder()}),
                    object("Sweeper", {-6, 1, 0}, {rigidbody(true), boxCollider({0.5f, 1, 8})})};
    for (int i = 0; i < 24; ++i) {
        float fi = static_cast<float>(i);
        json shape = i % 3 == 0
                         ? json{{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.2}}
                         : boxCollider({0.6f + 0.1f * static_cast<float>(i % 4), 0.5f, 0.7f});
        json o = object("Piece" + std::to_string(i),
                        {-2.0f + 0.9f * static_cast<float>(i % 5), 1.5f + 0.8f * fi * 0.5f,
                         -1.5f + 0.7f * static_cast<float>(i % 4)},
                        {rigidbody(), shape, recorder()});
        o["rotation"] = vec({fi * 17.0f, fi * 31.0f, fi * 7.0f});
        objects.push_back(o);
    }
    return objects;
}

struct Outcome {
    std::vector<float> poses;
    std::vector<std::string> events;
};

class Determinism : public PhysicsFixture {
  protected:
    Outcome play() {
        Transform& sweeper = at("/Sweeper").transform();
        for (int i = 0; i < 240; ++i) {
            if (i >= 60) sweeper.setPosition({-6.0f + 0.05f * static_cast<float>(i - 60), 1, 0});
            frames(1);
        }
        Outcome out;
        for (Object* o : scene().roots()) {
            Vec3 p = o->transform().position();
            Quat q = o->transform().rotation();
            out.poses.insert(out.poses.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
            if (auto* r = o->get<ContactRecorder>()) {
                for (const std::string& e : r->events)
                    out.events.push_back(o->name() + " " + e);
            }
        }
        return out;
    }
};

void expectIdentical(const Outcome& a, const Outcome& b) {
    ASSERT_EQ(a.poses.size(), b.poses.size());
    EXPECT_EQ(std::memcmp(a.poses.data(), b.poses.data(), a.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(a.events, b.events);
}

TEST_F(Determinism, TwoRunsAndAReloadGiveIdenticalPosesAndEvents) {
    start(heap());
    Outcome first = play();
    start(heap());  // a second runtime
    Outcome second = play();
    runtime->loadSceneFile(dir / "scene.json");  // the same runtime after a reload
    Outcome third = play();

    // Something happened worth comparing: pieces landed, the sweeper pushed some into the zone.
    EXPECT_GT(first.events.size(), 40u);
    EXPECT_TRUE(std::any_of(first.events.begin(), first.events.end(),
                            [](const std::string& e) { return e.starts_with("Zone enter:"); }));
    expectIdentical(first, second);
    expectIdentical(first, third);
}

}  // namespace
}  // namespace sawline::physics_test
