/*
 * Drives particle effects frame by frame through loaded JSON scenes and checks the counts, ages,
 * colours, positions and play state they expose. Most scenes come from effectScene, which wraps
 * one ParticleSystem in an object named "Fx"; tests that need two objects write their own JSON.
 * Since a burst appears as soon as an effect plays, the counts can be read before the first frame.
 * After that, simulated time advances only through frames, so each expected number follows from
 * the frame count times kDt.
 */
#include "platform/particles.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/random.h"
#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

// One simulated frame. Frame counts below turn into seconds by dividing by 60, so 60 frames are
// one second and 15 are a quarter.
constexpr float kDt = 1.0f / 60.0f;

// A scene with one effect object "Fx" whose ParticleSystem has `fields` (JSON members).
std::string effectScene(std::string_view fields, std::string_view objectKeys = "") {
    // The pieces are joined as raw text, so the caller supplies the commas. `objectKeys` must end
    // with one when it is not empty, as in "rotation": [0, 90, 0], because "components" follows
    // it. `fields` must hold at least one member, because a comma already stands before it.
    return R"({"physics": {"gravity": [0, -10, 0]}, "objects": [{"name": "Fx", )" +
           std::string(objectKeys) + R"("components": [{"type": "ParticleSystem", )" +
           std::string(fields) + "}]}]}";
}

// Each row isolates one limit on the count. With a burst of 10 and a rate of 30, one second gives
// 10 + 30 = 40; with a pool of 20, the burst of 50 is cut to 20 and emission finds no free slot.
// The lifetime of 5 s keeps any particle from dying within the second, so the count shows emission
// alone.
TEST(ParticleEmission, BurstAtPlayThenSteadyRateWithinThePool) {
    struct Case {
        const char* fields;
        int afterPlay;
        int afterOneSecond;
    };
    const Case cases[] = {
        {R"("burstCount": 25, "emissionRate": 0, "startLifetime": 5)", 25, 25},
        {R"("burstCount": 0, "emissionRate": 30, "startLifetime": 5, "duration": 5)", 0, 30},
        {R"("burstCount": 10, "emissionRate": 30, "startLifetime": 5, "duration": 5)", 10, 40},
        {R"("burstCount": 50, "maxParticles": 20, "emissionRate": 30, "startLifetime": 5)", 20, 20},
        // Emission stops when a non-looping cycle ends.
        {R"("burstCount": 0, "emissionRate": 30, "duration": 0.5, "startLifetime": 5)", 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        SceneFixture f;
        f.load(effectScene(c.fields));
        auto& fx = f.get<ParticleSystem>("/Fx");
        EXPECT_TRUE(fx.isPlaying());
        EXPECT_EQ(fx.aliveCount(), c.afterPlay);
        f.frames(60, kDt);
        // Sixty float steps may add up to slightly less or more than a second, which can move one
        // particle across the boundary.
        EXPECT_NEAR(fx.aliveCount(), c.afterOneSecond, 1);
        EXPECT_EQ(fx.particles().size(), static_cast<std::size_t>(fx.aliveCount()));
    }
}

// Emission is off and the burst comes at play, so all ten particles share one age and die
// together. The duration of 0.1 s is shorter than the 0.5 s lifetime, which separates the end of
// the cycle from the end of the effect.
TEST(ParticleLifetime, ParticlesDieAtTheirLifetimeAndTheEffectEnds) {
    SceneFixture f;
    f.load(effectScene(
        R"("burstCount": 10, "emissionRate": 0, "startLifetime": 0.5, "duration": 0.1,
           "startColor": [1, 0, 0, 1], "endColor": [0, 0, 1, 0])"));
    auto& fx = f.get<ParticleSystem>("/Fx");
    f.frames(15, kDt);  // a quarter of the way
    ASSERT_EQ(fx.aliveCount(), 10);
    for (const Particle& p : fx.particles()) {
        // Fifteen frames make 0.25 s, which is half of the 0.5 s lifetime. Colour is blended by
        // that fraction: red goes from 1 to 0 and alpha from 1 to 0, so both stand at 0.5.
        EXPECT_NEAR(p.age, 0.25f, 1e-4f);
        EXPECT_NEAR(p.color.r, 0.5f, 1e-3f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    }
    f.frames(14, kDt);  // just under the lifetime
    EXPECT_EQ(fx.aliveCount(), 10);
    // The 0.1 s cycle ended long ago, yet the effect still counts as playing while particles from
    // it are alive.
    EXPECT_TRUE(fx.isPlaying());
    // Goes from frame 29 (0.483 s) to frame 31 (0.517 s). Frame 30 would land on the lifetime
    // itself, where float rounding decides the outcome.
    f.frames(2, kDt);
    EXPECT_EQ(fx.aliveCount(), 0);
    EXPECT_FALSE(fx.isPlaying());
}

TEST(ParticleGravity, ScaledSceneGravityInWorldAndLocalSpace) {
    // Both effects start at rest; the local one is upside down, so world down is its local up.
    SceneFixture f;
    // A start speed of 0 leaves gravity as the only source of velocity. The modifiers scale the
    // scene's -10 to -20 for "World" and to a strength of 5 for "Local".
    f.load(R"({"physics": {"gravity": [0, -10, 0]}, "objects": [
        {"name": "World", "position": [0, 5, 0], "components": [{"type": "ParticleSystem",
            "burstCount": 3, "emissionRate": 0, "startSpeed": 0, "gravityModifier": 2,
            "startLifetime": 5, "duration": 5}]},
        {"name": "Local", "rotation": [180, 0, 0], "components": [{"type": "ParticleSystem",
            "burstCount": 3, "emissionRate": 0, "startSpeed": 0, "gravityModifier": 0.5,
            "startLifetime": 5, "duration": 5, "simulationSpace": "local"}]}]})");
    const int n = 60;
    f.frames(n, kDt);
    const float t = static_cast<float>(n) * kDt;
    for (const Particle& p : f.get<ParticleSystem>("/World").particles()) {
        EXPECT_NEAR(p.velocity.y, -20.0f * t, 1e-3f);
        EXPECT_NEAR(p.velocity.x, 0.0f, 1e-6f);
        // Semi-implicit Euler lands within one step's travel of the exact fall.
        EXPECT_NEAR(p.position.y, 5.0f - 10.0f * t * t, 20.0f * t * kDt);
    }
    for (const Particle& p : f.get<ParticleSystem>("/Local").particles()) {
        // Local-space particles report velocity in the object's frame. Turned by 180 degrees about
        // x, world down becomes local +y, so 5 per second squared gives +5 after a second. The z
        // tolerance leaves room for the rounding of that rotation.
        EXPECT_NEAR(p.velocity.y, 5.0f * t, 1e-3f);
        EXPECT_NEAR(p.velocity.z, 0.0f, 1e-4f);
        EXPECT_GT(p.position.y, 0.0f);
    }
}

// The object is turned 90 degrees about y so that a cone built around a fixed world axis, ignoring
// the object's rotation, would fail. No frame is run, so velocities and positions are those of the
// spawn, and the object sits at the origin, so a position's length is its distance from the
// effect.
TEST(ParticleShapes, ConeStaysWithinItsAngleAroundForward) {
    SceneFixture f;
    f.load(effectScene(R"("burstCount": 200, "maxParticles": 200, "emissionRate": 0,
        "shape": "cone", "coneAngle": 20, "startSpeed": 4, "startLifetime": 5, "radius": 0.5)",
                       R"("rotation": [0, 90, 0], )"));
    auto& fx = f.get<ParticleSystem>("/Fx");
    ASSERT_EQ(fx.aliveCount(), 200);
    Vec3 forward = f.object("/Fx").transform().forward();
    float widest = 0.0f;
    for (const Particle& p : fx.particles()) {
        EXPECT_NEAR(glm::length(p.velocity), 4.0f, 1e-4f);
        float angle = angleBetween(p.velocity, forward);
        EXPECT_LE(angle, 20.0f + 1e-2f);
        widest = std::max(widest, angle);
        EXPECT_LE(glm::length(p.position), 0.5f + 1e-5f);
    }
    // The upper bound alone would also pass if every particle flew straight ahead; 200 draws
    // should reach well past 15 of the 20 degrees.
    EXPECT_GT(widest, 15.0f);  // the draws do spread over the cone
}

// Positions of both effects after a second of a run with `seed`, and the game's next draw.
struct RunResult {
    std::vector<Vec3> a;
    std::vector<Vec3> b;
    std::uint64_t gameDraw = 0;
};

// Both variants build the same two objects and run the same 60 frames; without effects the
// component lists are empty. The game's random draw is taken last, so any number an effect took
// from that generator would shift it.
RunResult runEffects(std::uint64_t seed, bool withEffects) {
    SceneFixture f(seed);
    const char* effect = R"({"type": "ParticleSystem", "burstCount": 20, "emissionRate": 20,
        "startLifetime": 3, "duration": 3, "gravityModifier": 1, "radius": 1})";
    f.load(std::string(R"({"objects": [{"name": "A", "components": [)") +
           (withEffects ? effect : "") + R"(]}, {"name": "B", "components": [)" +
           (withEffects ? effect : "") + "]}]}");
    f.frames(60, kDt);
    RunResult r;
    if (withEffects) {
        for (const Particle& p : f.get<ParticleSystem>("/A").particles())
            r.a.push_back(p.position);
        for (const Particle& p : f.get<ParticleSystem>("/B").particles())
            r.b.push_back(p.position);
    }
    r.gameDraw = f.runtime().random().next();
    return r;
}

TEST(ParticleDeterminism, SameSeedSameParticlesWithoutTouchingTheGameRandom) {
    RunResult first = runEffects(7, true);
    RunResult second = runEffects(7, true);
    // 20 from the burst plus 20 per second gives 40, less one for rounding at the end of the
    // second. The check also keeps the comparisons below from passing on empty lists.
    ASSERT_GE(first.a.size(), 39u);  // the burst and a second of emission
    EXPECT_EQ(first.a, second.a);
    EXPECT_EQ(first.b, second.b);
    EXPECT_NE(first.a, first.b);  // each effect has its own draws
    EXPECT_NE(first.a, runEffects(8, true).a);
    EXPECT_EQ(first.gameDraw, runEffects(7, false).gameDraw);
}

// Relies on effects playing on activation unless told otherwise: neither effect here sets
// "playOnAwake".
TEST(ParticlePlayback, ReactivationReplaysAndCopiesPlayWhenActivated) {
    SceneFixture f;
    f.load(R"({"objects": [
        {"name": "Fx", "components": [{"type": "ParticleSystem", "burstCount": 8,
            "emissionRate": 0, "startLifetime": 5}]},
        {"name": "Spark", "active": false, "components": [{"type": "ParticleSystem",
            "burstCount": 4, "emissionRate": 0, "startLifetime": 5}]}]})");
    auto& fx = f.get<ParticleSystem>("/Fx");
    f.frames(10, kDt);
    ASSERT_EQ(fx.aliveCount(), 8);

    Object& obj = f.object("/Fx");
    obj.setActive(false);
    EXPECT_FALSE(fx.isPlaying());
    EXPECT_EQ(fx.aliveCount(), 0);
    obj.setActive(true);
    EXPECT_TRUE(fx.isPlaying());
    ASSERT_EQ(fx.aliveCount(), 8);
    // An age of 0 shows a fresh burst rather than the old particles, which were ten frames old,
    // coming back.
    EXPECT_EQ(fx.particles()[0].age, 0.0f);

    // An inactive original: its copy plays once activated, the original never does.
    Object& spark = f.object("/Spark");
    Object* copy = f.runtime().scene()->instantiate(spark, Vec3(3, 0, 0), identityQuat());
    auto* copyFx = copy->get<ParticleSystem>();
    EXPECT_FALSE(copyFx->isPlaying());
    copy->setActive(true);
    EXPECT_TRUE(copyFx->isPlaying());
    ASSERT_EQ(copyFx->aliveCount(), 4);
    // With no shape, radius or frames run, a particle sits exactly where its object is, so this
    // also shows that the copy emits from its own position and not from the original's.
    EXPECT_EQ(copyFx->particles()[0].position, Vec3(3, 0, 0));
    EXPECT_EQ(spark.get<ParticleSystem>()->aliveCount(), 0);
}

TEST(ParticlePlayback, ExplicitPlayStopClearAndLooping) {
    SceneFixture f;
    f.load(R"({"objects": [
        {"name": "Hit", "components": [{"type": "ParticleSystem", "playOnAwake": false,
            "burstCount": 5, "emissionRate": 0, "startLifetime": 2}]},
        {"name": "Loop", "components": [{"type": "ParticleSystem", "loop": true,
            "duration": 0.5, "burstCount": 5, "emissionRate": 0, "startLifetime": 2}]}]})");
    auto& hit = f.get<ParticleSystem>("/Hit");
    EXPECT_FALSE(hit.isPlaying());
    EXPECT_EQ(hit.aliveCount(), 0);

    hit.Play();
    EXPECT_EQ(hit.aliveCount(), 5);
    f.frames(6, kDt);
    hit.Play();  // a new cycle on top of the live particles
    EXPECT_EQ(hit.aliveCount(), 10);
    hit.Stop();
    // Stop ends playing at once even with particles alive, unlike a cycle that runs out, which
    // keeps playing until its last particle dies.
    EXPECT_FALSE(hit.isPlaying());
    f.frames(6, kDt);
    EXPECT_EQ(hit.aliveCount(), 10);  // stopped particles live out their lifetime
    hit.Clear();
    EXPECT_EQ(hit.aliveCount(), 0);

    // Looping: a new burst at the start of every cycle.
    auto& looping = f.get<ParticleSystem>("/Loop");
    // "Loop" has already run the 12 frames used for "Hit", so this reaches frame 31, or 0.517 s.
    // Bursts at 0 and 0.5 s give 10 particles.
    f.frames(19, kDt);  // just past the first cycle
    EXPECT_EQ(looping.aliveCount(), 10);
    // Frame 91 is 1.517 s. Bursts at 0, 0.5, 1 and 1.5 s give 20 particles, and the first is still
    // short of its 2 s lifetime.
    f.frames(60, kDt);  // just past the third
    EXPECT_TRUE(looping.isPlaying());
    EXPECT_EQ(looping.aliveCount(), 20);  // four live bursts of a 2 s lifetime

    // Playing an inactive effect is a logged no-op.
    f.object("/Hit").setActive(false);
    // Capture begins after the deactivation, so the single line counted below comes from Play.
    LogCapture log(f.runtime().log());
    hit.Play();
    EXPECT_EQ(hit.aliveCount(), 0);
    EXPECT_FALSE(hit.isPlaying());
    EXPECT_EQ(log.lines().size(), 1u);
}

// Each row breaks one setting, and the load error must carry both the JSON path of that field and
// a reason. Limits differ by field: a duration must be above 0, while a burst count of 0 is valid
// and used by the emission test.
TEST(ParticleSceneData, RejectsOutOfRangeSettings) {
    struct Case {
        const char* fields;
        const char* field;
        const char* what;
    };
    const Case cases[] = {
        {R"("maxParticles": -1)", "/maxParticles", "must be from 0 to"},
        {R"("duration": 0)", "/duration", "must be above 0, is 0"},
        {R"("startLifetime": -1)", "/startLifetime", "must be above 0"},
        {R"("coneAngle": 120)", "/coneAngle", "must be from 0 to 90, is 120"},
        {R"("burstCount": -3)", "/burstCount", "must be at least 0, is -3"},
        {R"("shape": "cube")", "/shape", "unknown member \"cube\""},
        {R"("simulationSpace": "screen")", "/simulationSpace", "\"local\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        SceneFixture f;
        std::string error = f.loadError(effectScene(c.fields));
        EXPECT_NE(error.find(std::string("/objects/0/components/0") + c.field), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
