/*
 * Checks the audio system by comparing mixed output with the clips' own samples. Most tests attach
 * a device and then play its part by calling mix() themselves, so a voice advances by exactly the
 * frames they ask for. Changes to a playing source's settings reach its voice at the end of a
 * runtime frame, so tests run a frame between changing one and mixing. Without a device, the
 * runtime's frames move voices along in real time. Further tests cover the record of play
 * requests, clip names, and mixing on a second thread.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

constexpr int kRate = 44100;

// Two sources, "/Coin" and "/Saw", not playing; a device drives the mixer.
class AudioTest : public ::testing::Test {
  protected:
    // With a device attached, runtime frames no longer move the voices; mix() does. The two
    // pointers refer to components of this scene, so they must not be used after another scene is
    // loaded.
    void SetUp() override {
        f.load(R"({"objects": [
            {"name": "Coin", "components": [{"type": "AudioSource", "clip": "coin"}]},
            {"name": "Saw", "components": [{"type": "AudioSource", "clip": "sawHit"}]}]})");
        audio().attachDevice();
        coin = &f.get<AudioSource>("/Coin");
        saw = &f.get<AudioSource>("/Saw");
    }

    AudioSystem& audio() { return f.runtime().audio(); }
    const std::vector<float>& samples(std::string_view clip) {
        return audio().findClip(clip)->samples;
    }
    std::vector<float> mix(int frames, int channels = 1, int rate = kRate) {
        // The buffer starts with a value that is not silence, so a mix that adds to it or leaves
        // part of it unwritten is noticed. Its size is frames times channels, since the channels
        // are interleaved.
        std::vector<float> out(static_cast<std::size_t>(frames * channels), 123.0f);
        audio().mix(out.data(), frames, channels, rate);
        return out;
    }

    SceneFixture f;
    AudioSource* coin = nullptr;
    AudioSource* saw = nullptr;
};

TEST_F(AudioTest, AClipPlaysToItsEndThenStops) {
    const auto& clip = samples("coin");
    const int n = static_cast<int>(clip.size());
    coin->volume = 0.5f;
    coin->Play();
    EXPECT_TRUE(coin->isPlaying());
    // 64 frames more than the clip holds, so the end falls inside this one block and the remainder
    // has to be filled with silence.
    std::vector<float> out = mix(n + 64);
    for (int i = 0; i < n; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.5f * clip[i]) << i;
    for (int i = n; i < n + 64; ++i)
        ASSERT_EQ(out[i], 0.0f) << i;
    EXPECT_FALSE(coin->isPlaying());
    f.frames(1);
    EXPECT_EQ(audio().voiceCount(), 0);

    // Play restarts from the beginning; Stop silences at once.
    coin->Play();
    mix(100);
    coin->Play();
    // 100 frames of the first play were mixed, yet the position is back at zero before the next
    // mix.
    EXPECT_EQ(coin->time(), 0.0f);
    EXPECT_FLOAT_EQ(mix(1)[0], 0.5f * clip[0]);
    coin->Stop();
    EXPECT_FALSE(coin->isPlaying());
    EXPECT_EQ(mix(16), std::vector<float>(16, 0.0f));
}

// Rapid fire: each shot's whoosh is its own source, but no more than kVoicesPerClip of one
// clip sound at once; a further one takes over the voice that has played longest.
TEST(AudioVoices, OneClipHasAtMostItsVoiceLimitAndTheOldestGivesWay) {
    SceneFixture f;
    std::string objects;
    for (int i = 0; i < 6; ++i)
        objects += std::string(i ? "," : "") + R"({"name": "Shot)" + std::to_string(i) +
                   R"(", "components": [{"type": "AudioSource", "clip": "whoosh"}]})";
    f.load(R"({"objects": [)" + objects +
           R"(, {"name": "Coin", "components": [{"type": "AudioSource", "clip": "coin"}]}]})");
    AudioSystem& audio = f.runtime().audio();
    audio.attachDevice();
    std::vector<float> scratch(64);
    auto shot = [&](int i) { return &f.get<AudioSource>("/Shot" + std::to_string(i)); };
    // Shots 0 to 3 fill the four voices. When shot 4 starts, shot 0 has played 4 * 64 = 256 frames
    // and shot 3 just 64, so shot 0 gives way; shot 5 then replaces shot 1.
    for (int i = 0; i < 6; ++i) {
        shot(i)->Play();
        audio.mix(scratch.data(), 64, 1, 44100);  // each has played a little longer than the next
    }
    f.get<AudioSource>("/Coin").Play();
    EXPECT_EQ(audio.voiceCount(), AudioSystem::kVoicesPerClip + 1);  // the coin is another clip
    EXPECT_FALSE(shot(0)->isPlaying());
    EXPECT_FALSE(shot(1)->isPlaying());
    for (int i = 2; i < 6; ++i)
        EXPECT_TRUE(shot(i)->isPlaying()) << i;
    EXPECT_TRUE(f.get<AudioSource>("/Coin").isPlaying());
}

TEST_F(AudioTest, LoopingWrapsToTheStart) {
    const auto& clip = samples("coin");
    const int n = static_cast<int>(clip.size());
    coin->loop = true;
    coin->Play();
    std::vector<float> out = mix(n + 100);
    // Frame n of the output is sample 0 of the clip again, with no gap at the seam. After n + 100
    // frames the position is 100 samples, not n + 100.
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(out[n + i], clip[i]) << i;
    EXPECT_TRUE(coin->isPlaying());
    EXPECT_NEAR(coin->time(), 100.0f / kRate, 1e-6f);
}

TEST_F(AudioTest, VoicesSumOnEveryChannelAndFollowSettingsChanges) {
    const auto& c = samples("coin");
    const auto& s = samples("sawHit");
    coin->volume = 0.5f;
    saw->volume = 0.25f;
    coin->Play();
    saw->Play();
    std::vector<float> out = mix(1000, 2);
    // Stereo output is interleaved: frame i occupies entries 2i and 2i + 1, and both carry the
    // same sum of the two sources at their own volumes.
    for (int i = 0; i < 1000; ++i) {
        float expected = 0.5f * c[i] + 0.25f * s[i];
        ASSERT_FLOAT_EQ(out[2 * i], expected) << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], expected) << i;
    }
    // Settings changed from code are picked up at the end of the frame.
    saw->mute = true;
    coin->volume = 1.0f;
    f.frames(1);
    // The coin continues from sample 1000, now at full volume, and the muted saw adds nothing. The
    // frame in between applied the settings without moving the position.
    out = mix(10);
    for (int i = 0; i < 10; ++i)
        ASSERT_FLOAT_EQ(out[i], c[1000 + i]) << i;
}

TEST_F(AudioTest, ResamplesToTheDeviceRateAndPitch) {
    const auto& c = samples("coin");
    coin->Play();
    std::vector<float> out = mix(100, 1, kRate / 2);  // two clip samples per output frame
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(out[i], c[2 * i]) << i;

    coin->pitch = 0.5f;  // half speed: every other frame falls between two samples
    // At the clip's own rate, half pitch advances half a sample per output frame. Even outputs
    // land on a sample; output 1 lies at position 0.5 and is the mean of samples 0 and 1.
    coin->Play();
    f.frames(1);
    out = mix(10);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NEAR(out[2 * i], c[i], 1e-7f);
        ASSERT_NEAR(out[2 * i + 1], 0.5f * (c[i] + c[i + 1]), 1e-7f);
    }
}

TEST_F(AudioTest, PauseSilencesTheMixAndKeepsPositions) {
    const auto& c = samples("coin");
    coin->volume = 0.5f;
    saw->volume = 0.5f;
    coin->Play();
    mix(1000);
    audio().setPaused(true);
    // 500 stereo frames make 1000 values. Neither this mix nor the 30 runtime frames after it move
    // the coin from frame 1000.
    EXPECT_EQ(mix(500, 2), std::vector<float>(1000, 0.0f));
    f.frames(30);
    EXPECT_TRUE(coin->isPlaying());
    EXPECT_FLOAT_EQ(coin->time(), 1000.0f / kRate);

    // Played during the pause: waits at its start.
    saw->Play();
    EXPECT_EQ(mix(64), std::vector<float>(64, 0.0f));

    audio().setPaused(false);
    // On resuming, the coin picks up at sample 1000, while the saw, requested during the pause,
    // begins at sample 0. Both therefore appear in the same block at different positions.
    std::vector<float> out = mix(100);
    const auto& s = samples("sawHit");
    for (int i = 0; i < 100; ++i)
        ASSERT_FLOAT_EQ(out[i], 0.5f * c[1000 + i] + 0.5f * s[i]) << i;
}

// No device is attached here, so the runtime's frames have to advance the voices and end them.
TEST(AudioHeadless, VoicesEndByRealTimeWhenNoDeviceDrivesThem) {
    SceneFixture f;
    f.load(R"({"objects": [{"name": "Win", "components": [
        {"type": "AudioSource", "clip": "win", "playOnAwake": true}]}]})");
    AudioSystem& audio = f.runtime().audio();
    auto& win = f.get<AudioSource>("/Win");
    float length = audio.findClip("win")->duration();
    f.runtime().clock().setTimeScale(0.0f);  // audio runs on real time

    audio.setPaused(true);
    f.frames(120);
    EXPECT_TRUE(win.isPlaying());
    EXPECT_EQ(win.time(), 0.0f);
    audio.setPaused(false);
    // Stops two to three frames short of the end, and three more frames pass it. A clip of 1.51 s
    // would give 90 - 2 = 88 frames (1.467 s, still playing), then 91 frames (1.517 s, ended).
    f.frames(static_cast<int>(length * 60.0f) - 2);
    EXPECT_TRUE(win.isPlaying());
    EXPECT_GT(win.time(), length - 0.1f);
    f.frames(3);
    EXPECT_FALSE(win.isPlaying());
}

TEST(AudioRecord, EveryPlayRequestIsRecordedWithItsAudibility) {
    SceneFixture f;
    f.load(R"({"objects": [
        {"name": "Loud", "components": [{"type": "AudioSource", "clip": "chest"}]},
        {"name": "Muted", "components": [{"type": "AudioSource", "clip": "chest", "mute": true}]},
        {"name": "Silent", "components": [{"type": "AudioSource", "clip": "chest", "volume": 0}]},
        {"name": "Off", "components": [{"type": "AudioSource", "clip": "chest"}]},
        {"name": "Awake", "components": [
            {"type": "AudioSource", "clip": "collect", "playOnAwake": true}]}]})");
    AudioSystem& audio = f.runtime().audio();
    // Loading the scene already made one request, through playOnAwake, so it takes index 0 in the
    // checks below.
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].clip, "collect");
    EXPECT_EQ(audio.plays()[0].source, "/Awake");
    EXPECT_TRUE(audio.plays()[0].audible);

    f.frames(6);
    f.get<AudioSource>("/Off").setEnabled(false);
    LogCapture log(f.runtime().log());
    for (const char* path : {"/Loud", "/Muted", "/Silent", "/Off"})
        f.get<AudioSource>(path).Play();
    audio.setPaused(true);
    f.get<AudioSource>("/Loud").Play();

    ASSERT_EQ(audio.playCount(), 6u);
    // In order: Awake, Loud, Muted, Silent, Off, and Loud again during the pause. A request that
    // cannot be heard is still recorded, but marked as not audible.
    const bool audible[] = {true, true, false, false, false, false};
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(audio.plays()[i].audible, audible[i]) << i;
    // The six frames before the request took 6 / 60 = 0.1 s.
    EXPECT_NEAR(audio.plays()[1].time, 0.1, 1e-6);
    EXPECT_EQ(log.lines().size(), 1u);  // the disabled source

    // The record keeps the newest requests, oldest first, in a ring of fixed size.
    audio.setPaused(false);
    // Exactly one ring's worth of requests pushes out the six earlier ones. Even i plays /Muted,
    // so that is the oldest kept; /Loud as the newest relies on kRecordLimit being even. playCount
    // goes on counting requests that have left the ring.
    for (std::size_t i = 0; i < AudioSystem::kRecordLimit; ++i)
        f.get<AudioSource>(i % 2 ? "/Loud" : "/Muted").Play();
    std::vector<PlayRecord> kept = audio.plays();
    ASSERT_EQ(kept.size(), AudioSystem::kRecordLimit);
    EXPECT_EQ(kept.front().source, "/Muted");
    EXPECT_EQ(kept.back().source, "/Loud");
    EXPECT_EQ(audio.playCount(), AudioSystem::kRecordLimit + 6);
}

TEST(AudioClipNames, UnknownClipsFailInSceneDataAndLogFromCode) {
    SceneFixture f;
    std::string error = f.loadError(R"({"objects": [{"name": "S", "components": [
        {"type": "AudioSource", "clip": "coins"}]}]})");
    EXPECT_NE(error.find("/objects/0/components/0/clip"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown clip \"coins\""), std::string::npos) << error;
    // The message also lists the known clip names, so that a misspelling can be corrected from it.
    EXPECT_NE(error.find("sawHit, gateBreak, coin"), std::string::npos) << error;

    error = f.loadError(R"({"objects": [{"name": "S", "components": [
        {"type": "AudioSource", "clip": "coin", "volume": 1.5}]}]})");
    EXPECT_NE(error.find("/objects/0/components/0/volume"), std::string::npos) << error;

    // A source without a clip is valid scene data. The bad name is set from code afterwards, where
    // Play logs one line naming the clip and the object instead of failing, and still leaves an
    // inaudible entry in the record.
    f.load(R"({"objects": [{"name": "S", "components": [{"type": "AudioSource"}]}]})");
    auto& s = f.get<AudioSource>("/S");
    LogCapture log(f.runtime().log());
    s.clip = "coins";
    s.Play();
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("unknown clip \"coins\""), std::string::npos);
    EXPECT_NE(log.lines()[0].find("/S"), std::string::npos);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(f.runtime().audio().plays().back().audible);
}

TEST_F(AudioTest, DisablingOrUnloadingStopsVoices) {
    coin->loop = true;
    coin->Play();
    saw->Play();
    f.object("/Coin").setActive(false);
    EXPECT_FALSE(coin->isPlaying());
    // The coin's voice is gone at once, without a frame in between, and the saw's is untouched.
    EXPECT_EQ(audio().voiceCount(), 1);
    f.runtime().loadSceneFile(f.dir() / "content/scenes/scene.json");
    EXPECT_EQ(audio().voiceCount(), 0);
}

// The second thread stands in for a device callback while this one plays, stops and runs frames,
// so the two meet inside the audio system at arbitrary moments.
TEST_F(AudioTest, TheDeviceThreadMixesWhileTheGamePlaysAndStops) {
    coin->loop = true;
    std::atomic<bool> done{false};
    std::atomic<int> bad{0};
    std::thread device([&] {
        std::vector<float> block(512);
        while (!done.load()) {
            audio().mix(block.data(), 256, 2, 48000);
            for (float v : block) {
                // Written as a negated range test so that NaN counts as bad too: comparisons with
                // NaN are false, so v < -1 || v > 1 would let it through.
                if (!(v >= -1.0f && v <= 1.0f)) bad.fetch_add(1);
            }
        }
    });
    for (int i = 0; i < 2000; ++i) {
        coin->Play();
        if (i % 3 == 0) saw->Play();
        if (i % 5 == 0) coin->Stop();
        f.runtime().frame(1.0f / 60.0f);
    }
    // The thread uses the fixture's audio system and this function's locals, so it must be told to
    // stop and joined before the test returns. Reading the count after the join ensures that its
    // last block is included.
    done.store(true);
    device.join();
    EXPECT_EQ(bad.load(), 0);
}

}  // namespace
}  // namespace sawline
