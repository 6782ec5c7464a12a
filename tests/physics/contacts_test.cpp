// Contact events: which pairs produce them, when, how often, and what hooks may do to them.

#include <string>
#include <vector>

#include "physics/physics_fixture.h"

namespace sawline::physics_test {
namespace {

using Contacts = PhysicsFixture;

// The count must not be negative, because the cast to an unsigned type would turn it into a huge
// one. Zero gives an empty list.
std::vector<std::string> repeat(const std::string& line, int n) {
    return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

// Joins the parts in the order given, so an expected log can be written as a beginning, a run of
// stays and an end.
std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(Contacts, KinematicBodyThroughTriggerGetsEnterStayExitInOrder) {
    json gate = object("Gate", Vec3(0.0f), {boxCollider(Vec3(1.0f), true), recorder(), recorder()});
    // Index 2 is the second recorder, since the list runs collider, recorder, recorder. The checks
    // at the end reach it by the same index, because recorderAt yields only the enabled one.
    gate["components"][2]["enabled"] = false;
    start({gate, object("Runner", {-3.05f, 0, 0}, {rigidbody(true), boxCollider(), recorder()})});

    // Moved by game code 0.3 a frame; the boxes overlap for x in (-1, 1): 7 frames from
    // x = -0.95 to 0.85, entered on frame 7.
    Transform& runner = at("/Runner").transform();
    int enterFrame = -1;
    for (int i = 0; i < 16; ++i) {
        // The position is worked out from i rather than added up, so rounding errors do not pile
        // up. With the -3.05 offset no sample falls on the edge at -1 or 1: i = 6 gives -1.25 and
        // i = 7 gives -0.95.
        runner.setPosition({-3.05f + 0.3f * static_cast<float>(i), 0.0f, 0.0f});
        frames(1);
        if (enterFrame < 0 && recorderAt("/Gate").count("enter") == 1) enterFrame = i;
    }

    EXPECT_EQ(enterFrame, 7);
    // Seven overlapping frames make one enter and six stays, for i = 7 to 13. At i = 14 the runner
    // is at 1.15, which gives the exit, and the last frame must add nothing.
    EXPECT_EQ(recorderAt("/Gate").events,
              concat({{"enter:Runner"}, repeat("stay:Runner", 6), {"exit:Runner"}}));
    EXPECT_EQ(recorderAt("/Runner").events,
              concat({{"enter:Gate"}, repeat("stay:Gate", 6), {"exit:Gate"}}));
    // The disabled recorder on the gate heard nothing.
    EXPECT_TRUE(at("/Gate").components()[2]->enabled() == false);
    EXPECT_TRUE(static_cast<ContactRecorder&>(*at("/Gate").components()[2]).events.empty());
}

TEST_F(Contacts, StayComesOncePerPhysicsStepNotPerFrame) {
    start({object("Gate", Vec3(0.0f), {boxCollider(Vec3(2.0f), true), recorder()}),
           object("Runner", Vec3(0.0f), {rigidbody(true), boxCollider()})});
    // One long frame is split into three fixed steps: the first delivers the enter, the other two
    // a stay each.
    frames(1, 3.0f / 60.0f);  // three steps
    EXPECT_EQ(recorderAt("/Gate").events, concat({{"enter:Runner"}, repeat("stay:Runner", 2)}));
    frames(1, 0.5f / 60.0f);  // no step yet
    EXPECT_EQ(recorderAt("/Gate").events.size(), 3u);
    // The unused half step is carried over from the frame before, so this second half completes a
    // step and brings the fourth event.
    frames(1, 0.5f / 60.0f);  // the halves make one
    EXPECT_EQ(recorderAt("/Gate").events.size(), 4u);
}

TEST_F(Contacts, FallingShapesCollideOnceWithFloorAndRest) {
    struct Case {
        json collider;
        float restHeight;
    };
    // The floor's top is at 0.5, so each rest height is 0.5 plus the distance from the body's
    // centre to its underside. That is 0.5 for the box and the lying capsule and 1.0 for the
    // upright capsule, giving 1.5. The mesh hull also rests higher by its margin.
    const Case cases[] = {
        {boxCollider(), 1.0f},
        {{{"type", "CapsuleCollider"}, {"direction", 0}}, 1.0f},
        {{{"type", "CapsuleCollider"}}, 1.5f},
        {{{"type", "MeshCollider"}}, 1.0f + Collider::kHullMargin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.collider.dump());
        // Each case starts a new runtime, so the recorders are empty again and the counts below
        // belong to this shape alone.
        start({object("Floor", Vec3(0.0f), {boxCollider({10, 1, 10}), recorder()}),
               object("Body", {0, 3, 0}, {rigidbody(), c.collider, recorder()})});
        // The scene data names no mesh for the collider, so the body gets one here, before the
        // first frame can let it fall without a shape.
        if (c.collider["type"] == "MeshCollider") {
            at("/Body").add<MeshFilter>()->mesh = Mesh::cube();
        }
        frames(240);
        // Comparing the whole list also proves that lying on the floor for the remaining frames
        // repeats nothing and brings no enter, stay or exit.
        EXPECT_EQ(recorderAt("/Floor").events, std::vector<std::string>{"collide:Body"});
        EXPECT_EQ(recorderAt("/Body").events, std::vector<std::string>{"collide:Floor"});
        EXPECT_NEAR(at("/Body").transform().position().y, c.restHeight, 0.02f);
    }
}

TEST_F(Contacts, FallingBoxPassesThroughTriggerWithoutCollision) {
    // The zone reaches from y = -0.5 to 0.5 and the box has a half height of 0.5, so they overlap
    // while the box's centre is between 1 and -1.
    start({object("Zone", Vec3(0.0f), {boxCollider({10, 1, 10}, true), recorder()}),
           object("Box", {0, 3, 0}, {rigidbody(), boxCollider(), recorder()})});
    frames(120);
    const ContactRecorder& zone = recorderAt("/Zone");
    EXPECT_EQ(zone.count("collide"), 0);
    EXPECT_EQ(zone.count("enter"), 1);
    EXPECT_EQ(zone.count("exit"), 1);
    // How many steps the crossing takes depends on the falling speed, so only a lower bound is
    // checked.
    EXPECT_GT(zone.count("stay"), 3);
    EXPECT_EQ(zone.events.front(), "enter:Box");
    EXPECT_EQ(zone.events.back(), "exit:Box");
    EXPECT_EQ(recorderAt("/Box").count("collide"), 0);
    EXPECT_LT(at("/Box").transform().position().y, -2.0f);
}

// Which pairs of overlapping colliders produce which events.
enum class Kind {
    staticSolid,
    staticTrigger,
    kinematicSolid,
    kinematicTrigger,
    dynamicSolid,
    dynamicTrigger
};
enum class Expect { nothing, trigger, collide };

// The kind is expressed by the Rigidbody alone: static has none, kinematic and dynamic differ in
// its flag. Each object carries a recorder, so both sides of a pair can be checked.
json colliderOfKind(const std::string& name, Vec3 pos, Kind kind) {
    bool trigger = kind == Kind::staticTrigger || kind == Kind::kinematicTrigger ||
                   kind == Kind::dynamicTrigger;
    json components = {boxCollider(Vec3(1.0f), trigger), recorder()};
    if (kind == Kind::kinematicSolid || kind == Kind::kinematicTrigger)
        components.push_back(rigidbody(true));
    // Gravity is off so that a dynamic body does not fall out of the overlap during the test.
    if (kind == Kind::dynamicSolid || kind == Kind::dynamicTrigger)
        components.push_back(rigidbody(false, false));
    return object(name, pos, components);
}

struct PairCase {
    Kind a;
    Kind b;
    Expect expect;
};

TEST_F(Contacts, PairKindsDecideTheEvents) {
    // The table follows two rules. A pair with a trigger gives trigger events if at least one side
    // has a Rigidbody. A pair of solids collides if at least one side is dynamic. Other pairs stay
    // silent, such as two kinematic solids.
    const PairCase cases[] = {
        {Kind::staticSolid, Kind::staticSolid, Expect::nothing},
        {Kind::staticSolid, Kind::staticTrigger, Expect::nothing},
        {Kind::staticTrigger, Kind::staticTrigger, Expect::nothing},
        {Kind::staticSolid, Kind::kinematicSolid, Expect::nothing},
        {Kind::kinematicSolid, Kind::kinematicSolid, Expect::nothing},
        {Kind::staticTrigger, Kind::kinematicSolid, Expect::trigger},
        {Kind::staticSolid, Kind::kinematicTrigger, Expect::trigger},
        {Kind::kinematicTrigger, Kind::kinematicTrigger, Expect::trigger},
        {Kind::staticTrigger, Kind::dynamicSolid, Expect::trigger},
        {Kind::dynamicTrigger, Kind::dynamicSolid, Expect::trigger},
        {Kind::staticSolid, Kind::dynamicSolid, Expect::collide},
        {Kind::kinematicSolid, Kind::dynamicSolid, Expect::collide},
        {Kind::dynamicSolid, Kind::dynamicSolid, Expect::collide},
    };
    for (const PairCase& c : cases) {
        // The numbers are positions in Kind, counted from 0: "kinds 1 and 4" means staticTrigger
        // with dynamicSolid.
        SCOPED_TRACE(testing::Message()
                     << "kinds " << static_cast<int>(c.a) << " and " << static_cast<int>(c.b));
        // Two cubes of size 1 with centres 0.5 apart overlap from the first step, so no movement
        // is needed to bring about the events.
        start({colliderOfKind("A", Vec3(0.0f), c.a), colliderOfKind("B", {0.5f, 0, 0}, c.b)});
        frames(3);
        for (const char* path : {"/A", "/B"}) {
            const ContactRecorder& r = recorderAt(path);
            EXPECT_EQ(r.count("enter"), c.expect == Expect::trigger ? 1 : 0) << path;
            EXPECT_EQ(r.count("collide"), c.expect == Expect::collide ? 1 : 0) << path;
            // The two counts above would miss a stray stay or exit, so silent pairs must have an
            // empty log.
            if (c.expect == Expect::nothing) {
                EXPECT_TRUE(r.events.empty()) << path;
            }
        }
    }
}

TEST_F(Contacts, LayerMatrixSuppressesContactsAndFollowsLayerChanges) {
    // Layers 6 and 8 ignore each other. Floor and Zone are on 8, Ignored and Runner on 6, and
    // Landing on 10, which still meets the floor. Runner sits at the zone's centre from the start,
    // so only the layers can keep that pair silent.
    start({object("Floor", Vec3(0.0f), {boxCollider({20, 1, 20}), recorder()}, 8),
           object("Ignored", {-3, 3, 0}, {rigidbody(), boxCollider(), recorder()}, 6),
           object("Landing", {3, 3, 0}, {rigidbody(), boxCollider(), recorder()}, 10),
           object("Zone", {0, 5, 6}, {boxCollider(Vec3(2.0f), true), recorder()}, 8),
           object("Runner", {0, 5, 6}, {rigidbody(true), boxCollider(), recorder()}, 6)},
          {{"ignore", json::array({json::array({6, 8})})}});
    frames(90);
    EXPECT_TRUE(recorderAt("/Ignored").events.empty());
    EXPECT_LT(at("/Ignored").transform().position().y, -1.0f);
    EXPECT_EQ(recorderAt("/Landing").events, std::vector<std::string>{"collide:Floor"});
    EXPECT_NEAR(at("/Landing").transform().position().y, 1.0f, 0.02f);
    EXPECT_TRUE(recorderAt("/Zone").events.empty());

    // Moving the resting box to layer 6 lets it drop through the floor.
    at("/Landing").setLayer(6);
    frames(60);
    // The box rested at 1.0, and a centre below 0 is out of reach while the floor holds it.
    EXPECT_LT(at("/Landing").transform().position().y, 0.0f);
    // And moving the runner to layer 10 makes it meet the zone.
    at("/Runner").setLayer(10);
    frames(1);
    EXPECT_EQ(recorderAt("/Zone").events, std::vector<std::string>{"enter:Runner"});
}

TEST_F(Contacts, DeactivatingInsideOwnEnterEndsTheContactSilently) {
    start({object("Coin", Vec3(0.0f), {boxCollider(Vec3(1.0f), true), recorder()}),
           object("Runner", {0.2f, 0, 0}, {rigidbody(true), boxCollider(), recorder()})});
    ContactRecorder& coin = recorderAt("/Coin");
    // The recorder logs an event before it calls react, so the enter appears in the coin's log
    // even though the hook then switches the coin off.
    coin.react = [](ContactRecorder& self, const std::string& kind, Object&) {
        if (kind == "enter") self.object().setActive(false);
    };
    frames(5);
    EXPECT_FALSE(at("/Coin").activeSelf());
    EXPECT_EQ(coin.events, std::vector<std::string>{"enter:Runner"});
    // The coin went before the runner heard of it; no exit follows either.
    EXPECT_TRUE(recorderAt("/Runner").events.empty());

    // Back while still overlapping: a new enter.
    coin.react = nullptr;
    // The hook was cleared first; otherwise the new enter would switch the coin off again and no
    // stay could follow.
    at("/Coin").setActive(true);
    frames(2);
    // The log is kept across the deactivation: the first entry is from the earlier contact, the
    // other two come from the two frames since.
    EXPECT_EQ(coin.events,
              (std::vector<std::string>{"enter:Runner", "enter:Runner", "stay:Runner"}));
    EXPECT_EQ(recorderAt("/Runner").events, (std::vector<std::string>{"enter:Coin", "stay:Coin"}));
}

TEST_F(Contacts, HooksMayDestroyOrDisableWhileEventsAreBeingDelivered) {
    // Three coins entered in the same step; the runner's first hook destroys the coin it
    // meets (a body) and disables the collider of the next, so the runner's second recorder
    // and the coins themselves never hear of those two.
    start({object("Runner", Vec3(0.0f),
                  {rigidbody(true), boxCollider(Vec3(3.0f)), recorder(), recorder()}),
           object("CoinA", {-0.5f, 0, 0},
                  {rigidbody(false, false), boxCollider(Vec3(1.0f), true), recorder()}),
           object("CoinB", {0.0f, 0, 0}, {boxCollider(Vec3(1.0f), true), recorder()}),
           object("CoinC", {0.5f, 0, 0}, {boxCollider(Vec3(1.0f), true), recorder()})});
    ContactRecorder& runner = recorderAt("/Runner");
    // The result depends on CoinA's enter being delivered before CoinB's, as CoinB's collider must
    // be off before its own turn comes. CoinA still appears in this log, because recording
    // precedes react.
    runner.react = [this](ContactRecorder&, const std::string& kind, Object& other) {
        if (kind != "enter") return;
        if (other.name() == "CoinA") scene().destroy(other);
        if (other.name() == "CoinA") at("/CoinB").get<BoxCollider>()->setEnabled(false);
    };
    frames(3);
    EXPECT_EQ(runner.events,
              (std::vector<std::string>{"enter:CoinA", "enter:CoinC", "stay:CoinC", "stay:CoinC"}));
    // Index 3 is the runner's second recorder, after the body, the collider and the first
    // recorder. It lacks CoinA, which was destroyed before its turn.
    EXPECT_EQ(static_cast<ContactRecorder&>(*at("/Runner").components()[3]).events,
              (std::vector<std::string>{"enter:CoinC", "stay:CoinC", "stay:CoinC"}));
    EXPECT_TRUE(recorderAt("/CoinB").events.empty());
    EXPECT_EQ(recorderAt("/CoinC").events.front(), "enter:Runner");

    // Turning CoinB's collider back on while it overlaps is a fresh enter.
    at("/CoinB").get<BoxCollider>()->setEnabled(true);
    frames(1);
    EXPECT_EQ(recorderAt("/CoinB").events, std::vector<std::string>{"enter:Runner"});
}

TEST_F(Contacts, TriggerFlagCanBeSwitchedAtRunTime) {
    start({object("Floor", Vec3(0.0f), {boxCollider({10, 1, 10}), recorder()}),
           object("Box", {0, 1.5f, 0}, {rigidbody(), boxCollider(), recorder()})});
    frames(30);
    EXPECT_EQ(recorderAt("/Floor").events, std::vector<std::string>{"collide:Box"});
    at("/Floor").get<BoxCollider>()->setTrigger(true);
    frames(30);
    // The entry right after the collide must be the enter, so the switch itself logs nothing else.
    // Using at() makes a missing entry throw instead of reading past the end.
    EXPECT_EQ(recorderAt("/Floor").events.at(1), "enter:Box");
    // While the floor was solid the box rested at about 1.0, so a lower centre shows that it is
    // sinking through.
    EXPECT_LT(at("/Box").transform().position().y, 0.9f);
}

// Pairs with no listener are not tracked; one that gains a listener mid-contact must not hear a
// second beginning.
TEST_F(Contacts, AListenerAddedDuringAContactHearsStayButNoEnter) {
    start({object("Zone", Vec3(0.0f), {boxCollider(Vec3(4.0f), true)}),
           object("Runner", Vec3(0.0f), {rigidbody(true), boxCollider()})});
    frames(3);
    auto* late = at("/Zone").add<ContactRecorder>();
    frames(2);
    // The two frames after the listener was added give exactly two stays, with no enter before
    // them.
    EXPECT_EQ(late->events, repeat("stay:Runner", 2));
    // The zone's half width of 2 and the runner's of 0.5 end the overlap beyond 2.5, so 10 is well
    // clear.
    at("/Runner").transform().setPosition({10, 0, 0});
    frames(1);
    EXPECT_EQ(late->events.back(), "exit:Runner");
}

// Only objects that moved are synced: a move of an ancestor reaches the colliders below it,
// also one made while the collider's object was switched off.
TEST_F(Contacts, MovesOfAnAncestorReachTheCollidersBelowIt) {
    json rig = object("Rig", {-10, 0, 0}, json::array());
    // The gate's own position is zero, so it stands at the rig's -10 and reaches the runner only
    // when the rig moves.
    rig["children"] = {object("Gate", Vec3(0.0f), {boxCollider(Vec3(1.0f), true), recorder()})};
    start({rig, object("Runner", Vec3(0.0f), {rigidbody(true), boxCollider()})});
    frames(2);
    EXPECT_TRUE(recorderAt("/Rig/Gate").events.empty());
    at("/Rig").transform().setPosition(Vec3(0.0f));
    frames(1);
    EXPECT_EQ(recorderAt("/Rig/Gate").events, std::vector<std::string>{"enter:Runner"});

    at("/Rig/Gate").setActive(false);
    at("/Rig").transform().setPosition({10, 0, 0});
    frames(1);
    at("/Rig/Gate").setActive(true);
    frames(1);
    // A gate that came back at its old place at the origin would have logged a second enter here.
    // The count also shows that switching it off brought no exit.
    EXPECT_EQ(recorderAt("/Rig/Gate").events.size(), 1u);  // back far from the runner
    at("/Rig").transform().setPosition(Vec3(0.0f));
    frames(1);
    EXPECT_EQ(recorderAt("/Rig/Gate").events,
              (std::vector<std::string>{"enter:Runner", "enter:Runner"}));
}

}  // namespace
}  // namespace sawline::physics_test
