// Rigid bodies: stepping, impulses, constraints, kinematic and teleported bodies, bad values.

#include <algorithm>
#include <cmath>
#include <string>

#include "physics/physics_fixture.h"
#include "platform/log.h"

namespace sawline::physics_test {
namespace {

using Bodies = PhysicsFixture;

TEST_F(Bodies, FixedStepsComeFromAnAccumulatorCappedPerFrame) {
    start();
    struct Frame {
        float dt;
        int steps;
    };
    // Counted in steps of 1/60 s: 0.5 runs nothing, the next 0.5 completes one step, and 2.5 runs
    // two and leaves a half that the last frame completes. The 1 s frame would be 60 steps but
    // stops at 8, and the single step of the frame after it shows that the other 52 are dropped,
    // not carried over.
    const Frame frames[] = {{0.5f / 60, 0}, {0.5f / 60, 1}, {2.0f / 60, 2},
                            {1.0f / 60, 1}, {1.0f, 8},      {1.0f / 60, 1},
                            {0.0f, 0},      {2.5f / 60, 2}, {0.5f / 60, 1}};
    for (const Frame& f : frames) {
        runtime->frame(f.dt);
        EXPECT_EQ(physics().lastStepCount(), f.steps) << "frame of " << f.dt << " s";
    }
}

TEST_F(Bodies, ImpulseChangesVelocityByImpulseOverMass) {
    struct Case {
        float mass;
        float impulse;
        float speed;
    };
    // The speeds are impulse over mass: 20 / 1, 20 / 2 and 3 / 0.5. Each row starts a new scene,
    // so the body has to be looked up again after start.
    for (const Case& c : {Case{1, 20, 20}, Case{2, 20, 10}, Case{0.5f, 3, 6}}) {
        json body = rigidbody(false, false);
        body["mass"] = c.mass;
        start({object("Bullet", Vec3(0.0f), {body, boxCollider(Vec3(0.2f))})});
        Rigidbody& rb = bodyAt("/Bullet");
        rb.addImpulse({0, 0, c.impulse});
        EXPECT_FLOAT_EQ(rb.velocity().z, c.speed);
        frames(60);
        // One second later it has flown `speed` units: no gravity, no drag, nothing in the way.
        EXPECT_NEAR(at("/Bullet").transform().position().z, c.speed, 1e-3f) << "mass " << c.mass;
        EXPECT_NEAR(at("/Bullet").transform().position().y, 0.0f, 1e-6f);
    }
}

TEST_F(Bodies, FrozenRotationAxisKeepsZeroSpinWhileOthersTurn) {
    json body = rigidbody();
    body["freezeRotationX"] = true;
    json box = object("Box", {0, 2, 0}, {body, boxCollider()});
    // Tilted on all three axes so that landing on the floor tends to turn it about every axis,
    // including the frozen one.
    box["rotation"] = vec({25, 40, 30});
    start({object("Floor", Vec3(0.0f), {boxCollider({10, 1, 10})}), box});
    Rigidbody& rb = bodyAt("/Box");
    rb.setAngularVelocity({3, 2, 1});
    // The 3 asked for about x is already gone when read back, before any step has run.
    EXPECT_EQ(rb.angularVelocity().x, 0.0f);
    float otherSpin = 0.0f;
    for (int i = 0; i < 90; ++i) {
        frames(1);
        ASSERT_EQ(rb.angularVelocity().x, 0.0f) << "frame " << i;
        otherSpin = std::max(otherSpin, std::abs(rb.angularVelocity().z));
    }
    EXPECT_GT(otherSpin, 0.1f);  // only x is held
}

TEST_F(Bodies, FrozenPositionAxisHoldsAgainstGravity) {
    json body = rigidbody();
    body["freezePositionY"] = true;
    start({object("Box", {0, 2, 0}, {body, boxCollider()})});
    bodyAt("/Box").setVelocity({1, 5, 0});
    // Half a second at 1 unit per second gives x = 0.5, while the 5 asked for along y and gravity
    // both leave y at exactly 2.
    frames(30);
    EXPECT_EQ(at("/Box").transform().position().y, 2.0f);
    EXPECT_NEAR(at("/Box").transform().position().x, 0.5f, 1e-4f);
}

TEST_F(Bodies, TeleportKeepsVelocityUnlessCodeSetsIt) {
    start({object("Ball", Vec3(0.0f), {rigidbody(false, false), boxCollider(Vec3(0.5f))})});
    Rigidbody& rb = bodyAt("/Ball");
    rb.setVelocity({6, 0, 0});
    frames(1);
    at("/Ball").transform().setPosition({0, 10, 0});
    // This step starts from the new place with the old velocity: 6 / 60 = 0.1 along x from 0, with
    // y exactly the 10 that was set.
    frames(1);
    EXPECT_NEAR(at("/Ball").transform().position().x, 0.1f, 1e-5f);
    EXPECT_EQ(at("/Ball").transform().position().y, 10.0f);
    EXPECT_FLOAT_EQ(rb.velocity().x, 6.0f);

    // Reused from a pool: moved to the muzzle and given a new velocity.
    at("/Ball").transform().setPosition({0, 0, 0});
    rb.setVelocity({0, 0, 3});
    frames(1);
    EXPECT_NEAR(at("/Ball").transform().position().z, 0.05f, 1e-5f);
    EXPECT_EQ(at("/Ball").transform().position().x, 0.0f);
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    start({object("Pusher", {-2, 0, 0}, {rigidbody(true), boxCollider()}),
           object("Crate", {0, 0, 0}, {rigidbody(false, false), boxCollider()})});
    Transform& pusher = at("/Pusher").transform();
    float x = -2.0f;
    for (int i = 0; i < 30; ++i) {
        // 0.05 units a frame at 60 frames per second is 3 units per second, the velocity the body
        // must report although only its position is set. The boxes touch when their centres are 1
        // apart, after 20 frames, which leaves 10 frames of pushing.
        x += 0.05f;
        pusher.setPosition({x, 0, 0});
        frames(1);
    }
    EXPECT_NEAR(bodyAt("/Pusher").velocity().x, 3.0f, 1e-3f);
    EXPECT_EQ(pusher.position(), Vec3(x, 0, 0));  // never moved by the simulation
    EXPECT_GT(bodyAt("/Crate").velocity().x, 1.0f);
    EXPECT_GT(at("/Crate").transform().position().x, 0.1f);
}

TEST_F(Bodies, SwitchingKinematicAndRemovingTheBodyAtRunTime) {
    start({object("Box", {0, 5, 0}, {rigidbody(true), boxCollider()})});
    frames(30);
    EXPECT_EQ(at("/Box").transform().position().y, 5.0f);
    bodyAt("/Box").setKinematic(false);
    frames(30);
    // Half a second of falling at 9.81 covers about 1.2 units, from 5 to near 3.8, so the limit of
    // 4 tells a fall from a body still held.
    float fallen = at("/Box").transform().position().y;
    EXPECT_LT(fallen, 4.0f);
    // Without its Rigidbody the collider is a static one where the object is.
    bodyAt("/Box").setEnabled(false);
    frames(30);
    EXPECT_EQ(at("/Box").transform().position().y, fallen);
    // The ray shows that the collider stayed in the world and still belongs to the object; the
    // unchanged height alone would also hold if the collider had vanished.
    auto hit = physics().raycast({0, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &at("/Box"));
}

TEST_F(Bodies, SleepingBodiesWakeWhenWhatHoldsThemChanges) {
    start({object("Floor", Vec3(0.0f), {boxCollider({10, 1, 10}), recorder()}),
           object("Zone", {0, 1, 0}, {boxCollider(Vec3(2.0f), true), recorder()}),
           object("Box", {0, 1.2f, 0}, {rigidbody(), boxCollider(), recorder()})},
          {{"ignore", json::array({json::array({0, 6}), json::array({0, 7})})}});
    frames(300);
    Rigidbody& box = bodyAt("/Box");
    ASSERT_EQ(box.velocity(), Vec3(0.0f)) << "asleep on the floor";
    // The count is taken while the box sleeps, so the ten further stays, one a frame, come from a
    // body at rest.
    int stays = recorderAt("/Zone").count("stay");
    frames(10);
    EXPECT_EQ(recorderAt("/Zone").count("stay"), stays + 10);  // asleep, still inside

    // The floor drops away: the box follows and lands again.
    at("/Floor").transform().setPosition({0, -2, 0});
    frames(120);
    // Half the floor and half the box make 1 unit between centres, so a floor at -2 puts the box
    // at -1. There it is below the zone, which spans y 0 to 2, and the second collision is this
    // new landing.
    EXPECT_NEAR(at("/Box").transform().position().y, -1.0f, 0.02f);
    EXPECT_EQ(recorderAt("/Box").count("collide"), 2);
    EXPECT_EQ(recorderAt("/Zone").events.back(), "exit:Box");

    // Asleep again, then the floor moves to a layer the box's layer ignores.
    frames(300);
    ASSERT_EQ(box.velocity(), Vec3(0.0f));
    // The pair 0 and 6 is ignored from the start, but the floor joins layer 6 only now; the
    // sleeping box must wake to notice that its support is gone.
    at("/Floor").setLayer(6);
    frames(30);
    EXPECT_LT(at("/Box").transform().position().y, -1.5f);

    // A zone moved to an ignored layer ends a sleeping body's stay.
    start({object("Zone", Vec3(0.0f), {boxCollider(Vec3(4.0f), true), recorder()}),
           object("Box", Vec3(0.0f), {rigidbody(false, false), boxCollider(), recorder()})},
          {{"ignore", json::array({json::array({0, 7})})}});
    frames(200);
    ASSERT_EQ(bodyAt("/Box").velocity(), Vec3(0.0f));
    at("/Zone").setLayer(7);
    frames(2);
    EXPECT_EQ(recorderAt("/Zone").events.back(), "exit:Box");
    EXPECT_EQ(recorderAt("/Zone").count("exit"), 1);
}

TEST_F(Bodies, DirectFieldWritesApplyBeforeTheNextStep) {
    start({object("Box", Vec3(0.0f), {rigidbody(), boxCollider()})});
    Rigidbody& rb = bodyAt("/Box");
    // These are plain fields written without a setter call, so the step has to pick up their
    // current values. Drag then takes 6 / 60 of the speed in one step: 10 * 0.9 = 9.
    rb.useGravity = false;
    rb.drag = 6.0f;
    rb.setVelocity({10, 0, 0});
    frames(1);
    EXPECT_EQ(at("/Box").transform().position().y, 0.0f);
    EXPECT_NEAR(rb.velocity().x, 10.0f * (1.0f - 6.0f / 60.0f), 1e-4f);
}

TEST_F(Bodies, BadValuesAreLoggedOnceAndStaySimulated) {
    start({object("Floor", Vec3(0.0f), {boxCollider({10, 1, 10})})});
    // Built by code rather than loaded, so out-of-range values are replaced while running instead
    // of being refused as they are in scene data.
    Object* box = scene().createObject("Flat");
    box->transform().setPosition({0, 3, 0});
    auto* rb = box->add<Rigidbody>();
    auto* col = box->add<BoxCollider>();
    Object* capsule = scene().createObject("Capsule");
    capsule->transform().setPosition({3, 3, 0});
    capsule->add<Rigidbody>();
    auto* cap = capsule->add<CapsuleCollider>();
    {
        LogCapture log(runtime->log());
        col->setSize({-2, 0, 1});  // taken as 2 x (thin) x 1
        rb->setMass(0.0f);
        cap->setRadius(-0.5f);
        cap->setDirection(7);
        frames(120);
        // Two lines after 120 frames: the mass and the direction are each reported once and not
        // again on later steps, and the box size and the negative radius are corrected without a
        // line.
        EXPECT_EQ(log.lines().size(), 2u);
        EXPECT_EQ(log.countOf("Rigidbody on \"/Flat\": mass 0 is not above 0; using 0.001"), 1u);
        EXPECT_EQ(log.countOf("CapsuleCollider on \"/Capsule\": direction 7 is not 0, 1 or 2; "
                              "using the nearest"),
                  1u);
    }
    Bounds b = col->bounds();
    // Extents are half sizes: -2 is taken as 2, giving 1 along x, while the 0 along y is raised to
    // the minimum so that the box keeps some thickness.
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-3f);
    EXPECT_NEAR(b.extents.y, Collider::kMinExtent, 1e-3f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);  // resting on the floor
    // The capsule lies along z (the nearest axis to 7) with radius 0.5.
    EXPECT_NEAR(capsule->transform().position().y, 1.0f, 0.05f);
}

TEST_F(Bodies, SceneDataOutOfRangeIsALoadError) {
    struct Case {
        json component;  // on the one object, if any
        json physics;    // the scene's block, if any
        std::string at;
    };
    const std::string c0 = "/objects/0/components/0";
    const Case cases[] = {
        {{{"type", "Rigidbody"}, {"mass", 0}}, nullptr, c0 + "/mass"},
        {{{"type", "Rigidbody"}, {"drag", -1}}, nullptr, c0 + "/drag"},
        {{{"type", "CapsuleCollider"}, {"direction", 3}}, nullptr, c0 + "/direction"},
        {{{"type", "BoxCollider"}, {"friction", -1}}, nullptr, c0 + "/friction"},
        {{{"type", "BoxCollider"}, {"restitution", 1.5}}, nullptr, c0 + "/restitution"},
        {{{"type", "PhysicsSettings"}}, nullptr, c0 + ": PhysicsSettings is the scene's"},
        {nullptr, {{"friction", 11}}, "/physics/friction"},
        {nullptr, {{"restitution", -0.5}}, "/physics/restitution"},
        {nullptr, {{"sleepThreshold", -1}}, "/physics/sleepThreshold"},
        {nullptr, {{"solverIterations", 0}}, "/physics/solverIterations"},
        {nullptr, {{"solverIterations", 5000}}, "/physics/solverIterations"},
        {nullptr, {{"canSleep", false}}, "/physics/canSleep: unknown field"},
    };
    for (const Case& c : cases) {
        json objects = json::array();
        // Rows for the physics block load no objects, so the error can only come from that block.
        if (!c.component.is_null()) objects.push_back(object("Thing", Vec3(0.0f), {c.component}));
        try {
            start(objects, c.physics);
            ADD_FAILURE() << "loaded " << c.component.dump() << " " << c.physics.dump();
        } catch (const LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find(c.at), std::string::npos) << what;
        }
    }
}

// A box on a floor, pushed along x at 5 units per second, or dropped from 3 units up.
struct Surfaces {
    json physics = json::object();
    json floor = json::object();  // fields of the floor's collider
    json box = json::object();    // fields of the box's collider
};

json withFields(json component, const json& fields) {
    // A row that writes {} for a member makes it a null json, not the empty object of the default,
    // and update throws on anything but an object.
    if (!fields.is_null()) component.update(fields);
    return component;
}

TEST_F(Bodies, FrictionAndRestitutionComeFromTheColliderOrTheScene) {
    struct Case {
        const char* name;
        Surfaces s;
        bool slides;  // keeps nearly all its speed for a second
    };
    const Case slides[] = {
        {"defaults", {}, false},
        {"scene without friction", {{{"friction", 0}}, {}, {}}, true},
        {"floor without friction", {{}, {{"friction", 0}}, {}}, true},
        {"box without friction on a rough scene", {{{"friction", 1}}, {}, {{"friction", 0}}}, true},
        {"collider back to the scene's", {{{"friction", 0}}, {}, {{"friction", nullptr}}}, true},
    };
    for (const Case& c : slides) {
        start({object("Floor", Vec3(0.0f), {withFields(boxCollider({40, 1, 40}), c.s.floor)}),
               object("Box", {0, 1.0f, 0}, {rigidbody(), withFields(boxCollider(), c.s.box)})},
              c.s.physics);
        // The box settles on the floor first, so that any friction acts from the start of the
        // push. Without friction a second at 5 covers 5 units; 4.9 allows a small loss.
        frames(10);
        bodyAt("/Box").setVelocity({5, 0, 0});
        frames(60);
        float x = at("/Box").transform().position().x;
        EXPECT_EQ(x > 4.9f, c.slides) << c.name << ": x " << x;
    }

    auto highestBounce = [this](const json& physics, const json& floor) {
        start({object("Floor", Vec3(0.0f), {withFields(boxCollider({40, 1, 40}), floor)}),
               object("Box", {0, 3.0f, 0}, {rigidbody(), boxCollider()})},
              physics);
        // From 3 to its resting height of 1 the box falls 2 units, about 0.64 s or 38 frames at
        // 9.81, so frame 45 lies after the landing. A lossless bounce needs as long again to peak,
        // well inside the 60 frames watched.
        frames(45);  // past the first landing
        float top = 0.0f;
        for (int i = 0; i < 60; ++i) {
            frames(1);
            top = std::max(top, at("/Box").transform().position().y);
        }
        return top;
    };
    EXPECT_LT(highestBounce(json::object(), json::object()), 1.05f);
    EXPECT_GT(highestBounce({{"restitution", 1}}, json::object()), 2.0f);
    // The floor's own restitution of 0 wins over the scene's 1: the product is 0.
    EXPECT_LT(highestBounce({{"restitution", 1}}, {{"restitution", 0}}), 1.05f);
}

TEST_F(Bodies, SleepSettingsAndCanSleepDecideWhenBodiesRest) {
    // Sliding at 5 on ice (and rocking a little) is slower than thresholds of 10: asleep after
    // two seconds.
    for (float threshold : {0.3f, 10.0f}) {
        start(
            {object("Floor", Vec3(0.0f), {boxCollider({400, 1, 40})}),
             object("Box", {0, 1.0f, 0}, {rigidbody(), boxCollider()})},
            {{"friction", 0}, {"sleepThreshold", threshold}, {"sleepAngularThreshold", threshold}});
        bodyAt("/Box").setVelocity({5, 0, 0});
        // Three seconds, longer than the two that falling asleep takes. At 0.3 the box has slid
        // about 15 units by then, which the 400-unit floor leaves room for.
        frames(180);
        EXPECT_NEAR(bodyAt("/Box").velocity().x, threshold > 5.0f ? 0.0f : 5.0f, 0.01f)
            << "threshold " << threshold;
    }
    // Sleeping bodies keep still when gravity turns; one that cannot sleep rises.
    start({object("Floor", Vec3(0.0f), {boxCollider({10, 1, 10})}),
           object("Sleeper", {-2, 1.0f, 0}, {rigidbody(), boxCollider()}),
           object("Wakeful", {2, 1.0f, 0},
                  {withFields(rigidbody(), {{"canSleep", false}}), boxCollider()})});
    frames(200);
    physics().setGravity({0, 9.81f, 0});
    // Half a second of rising at 9.81 covers about 1.2 units, so the wakeful box ends near 2.2.
    frames(30);
    EXPECT_NEAR(at("/Sleeper").transform().position().y, 1.0f, 0.01f);
    EXPECT_GT(at("/Wakeful").transform().position().y, 2.0f);
}

TEST_F(Bodies, ContinuousCollisionStopsAFastSmallBodyAtAThinWall) {
    for (bool continuous : {false, true}) {
        json body = withFields(rigidbody(false, false), {{"continuousCollision", continuous}});
        start({object("Wall", {0, 0, 5}, {boxCollider({4, 4, 0.05f})}),
               object("Pellet", Vec3(0.0f), {body, boxCollider(Vec3(0.1f))})});
        bodyAt("/Pellet").setVelocity({0, 0, 300});  // 5 units a step
        // Ten steps of free flight would reach z = 50. Each step is 100 times the wall's thickness
        // of 0.05, so looking only at where steps end can miss the wall. The run with the setting
        // off must end at or beyond it, which shows that the setting does the stopping.
        frames(10);
        EXPECT_EQ(at("/Pellet").transform().position().z < 5.0f, continuous)
            << "continuous " << continuous;
    }
}

}  // namespace
}  // namespace sawline::physics_test
