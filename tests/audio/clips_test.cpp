/*
 * Synthesises the whole clip set and checks it against fixed limits on length, sample rate, level
 * and silent edges. A second synthesis must give identical samples, and the shared library and the
 * lookup by name must agree with the freshly made set. Names and clips are matched by index, so
 * both lists need the same order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio_clips.h"

namespace sawline {
namespace {

TEST(SynthesisedClips, EveryNamedClipIsAShortCleanSound) {
    auto clips = synthesizeClips();
    auto names = clipNames();
    // A mismatch ends the test here, because the loop below uses one index for both lists.
    ASSERT_EQ(clips.size(), names.size());
    for (std::string_view required : {"sawHit", "gateBreak", "coin", "chest", "collect", "purchase",
                                      "win", "click", "fail", "whoosh", "deny", "start", "thud"}) {
        EXPECT_TRUE(isKnownClip(required)) << required;
    }
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const AudioClip& c = clips[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, names[i]);
        EXPECT_EQ(c.sampleRate, 44100);
        EXPECT_GT(c.duration(), 0.03f);
        EXPECT_LT(c.duration(), 2.0f);
        float peak = 0.0f;
        for (float s : c.samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
        }
        EXPECT_GT(peak, 0.3f);
        EXPECT_LE(peak, 0.8913f);  // -1 dBFS: no clip at full scale
        // Starts and ends at silence: no click at either edge.
        EXPECT_LT(std::abs(c.samples.front()), 1e-3f);
        EXPECT_LT(std::abs(c.samples.back()), 1e-3f);
    }
}

TEST(SynthesisedClips, AreDistinctAndTheSameOnEveryBuild) {
    auto clips = synthesizeClips();
    auto again = synthesizeClips();
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Samples are compared exactly, so synthesis can't depend on a clock or an unseeded random
        // source.
        EXPECT_EQ(clips[i].samples, again[i].samples) << clips[i].name;
        for (std::size_t j = i + 1; j < clips.size(); ++j) {
            EXPECT_NE(clips[i].samples, clips[j].samples)
                << clips[i].name << " and " << clips[j].name;
        }
    }
    EXPECT_EQ(clipLibrary()[2].samples, clips[2].samples);
    // The lookup returns the library's own entry, not a copy, and is case-sensitive: sawHit is
    // known, sawhit isn't.
    EXPECT_EQ(findClip("coin"), &clipLibrary()[2]);
    EXPECT_EQ(findClip("sawhit"), nullptr);
    EXPECT_FALSE(isKnownClip("sawhit"));
    EXPECT_NE(knownClipList().find("gateBreak, coin"), std::string::npos);
}

}  // namespace
}  // namespace sawline
