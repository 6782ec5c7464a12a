// The sound and haptics switches (applied at start, flipped by their buttons, kept across
// restarts) and the settings sub-panel that folds open and shut.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "flow/progress_keys.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/ui_image.h"
#include "settings/haptic_on_off_controller.h"
#include "settings/settings_button.h"
#include "settings/sound_manager.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::TestWorld;

constexpr const char* kSound = "/UI/Settings/SubPanel/SoundButton";
constexpr const char* kHaptic = "/UI/Settings/SubPanel/HapticButton";

// The settings template in a HUD, its buttons bound by the scene as in the bundled level.
json settingsScene(bool hapticEnabled = true) {
    // An override key reads as child path, then # and the component; with nothing before the #, as
    // in "#Button", it addresses the root of the template. The targets are the same full paths
    // that the tests press and look up, so a renamed node has to change in both.
    json settings = {
        {"instance", "templates/settings_panel.json"},
        {"override",
         {{"#Button",
           {{"onClick", {{{"target", "/UI/Settings#SettingsButton"}, {"op", "Click"}}}}}},
          {"SubPanel/SoundButton#Button",
           {{"onClick",
             {{{"target", std::string(kSound) + "#SoundManager"}, {"op", "ClickButton"}}}}}},
          {"SubPanel/HapticButton#Button",
           {{"onClick",
             {{{"target", std::string(kHaptic) + "#HapticOnOffController"},
               {"op", "ClickButton"}}}}}},
          {"SubPanel/HapticButton#HapticOnOffController",
           {{"haptic", "/Managers#HapticController"}}}}}};
    // The scene's own enabled flag is a parameter so that a test can tell a controller left alone
    // from one that a switch has set.
    json managers = object(
        "Managers", json::array({component("HapticController", {{"enabled", hapticEnabled}})}));
    json ui = object("UI", json::array({component("Canvas")}), json::array({settings}));
    return {{"objects", {managers, ui}}};
}

// Builds the scene, fills the store, runs one frame and then looks up the three components. The
// raw pointers refer to components of world and are good only as long as it lives.
struct Settings {
    TestWorld world;
    SoundManager* sound;
    HapticOnOffController* haptic;
    SettingsButton* button;
    Settings(std::optional<int> soundOff, std::optional<int> hapticOff, bool hapticEnabled = true,
             TestWorld::Options options = {})
        : world(settingsScene(hapticEnabled), options) {
        // The keys go in before the first frame, because the switches apply the stored state in
        // it. An empty optional writes nothing, so the key is either missing, as on a first
        // launch, or keeps what the store file holds.
        KeyValueStore& s = world.rt().store();
        if (soundOff) s.setInt(keys::kSoundOff, *soundOff);
        if (hapticOff) s.setInt(keys::kHapticOff, *hapticOff);
        world.frames(1);
        sound = world.get<SoundManager>(kSound);
        haptic = world.get<HapticOnOffController>(kHaptic);
        button = world.get<SettingsButton>("/UI/Settings");
    }
    void press(const std::string& path) { ASSERT_TRUE(world.rt().click(path)); }
    bool paused() { return world.rt().audio().paused(); }
    // Asks by requesting a real light pulse and takes the returned flag as the answer.
    bool pulsePlays() { return world.rt().haptics().playPreset(HapticPreset::LightImpact, true); }
    // The fallback of -1 tells a missing key from a stored 0, so reading 0 after a first launch
    // proves that the key was written.
    int key(std::string_view k) { return world.rt().store().getInt(k, -1); }
    // Which icon shows: "on", "off", or something inconsistent.
    std::string icons(const Ref<Image>& on, const Ref<Image>& off) {
        // Exactly one icon may be enabled. If both or neither are, the returned text matches
        // neither "on" nor "off" and the comparison in the test fails.
        if (on->enabled() && !off->enabled()) return "on";
        if (!on->enabled() && off->enabled()) return "off";
        return "both or none";
    }
    std::string soundIcons() { return icons(sound->activeImage, sound->disableImage); }
    std::string hapticIcons() { return icons(haptic->activeImage, haptic->disableImage); }
};

TEST(Settings, FirstLaunchWritesBothKeysAsOnAndLeavesTheControllerAsTheSceneSetIt) {
    for (bool sceneEnabled : {true, false}) {
        Settings s(std::nullopt, std::nullopt, sceneEnabled);
        EXPECT_EQ(s.key(keys::kSoundOff), 0);
        EXPECT_EQ(s.key(keys::kHapticOff), 0);
        EXPECT_FALSE(s.paused());
        EXPECT_EQ(s.soundIcons(), "on");
        EXPECT_EQ(s.hapticIcons(), "on");
        // With sceneEnabled false the icon shows "on" while the controller stays disabled: a first
        // launch writes the key but does not push it into the controller.
        EXPECT_EQ(s.world.get<HapticController>("/Managers")->enabled(), sceneEnabled);
    }
}

TEST(Settings, StoredStateAppliesFromTheFirstFrameAndOnlyOneMeansOff) {
    struct Case {
        int stored;
        bool off;
    };
    // Anything other than 1 reads as on. A stored 2, for instance, leaves the sound playing, and
    // the press below stores 1, not 3.
    for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.stored);
        Settings s(c.stored, c.stored);
        EXPECT_EQ(s.paused(), c.off);
        EXPECT_EQ(s.soundIcons(), c.off ? "off" : "on");
        EXPECT_EQ(s.hapticIcons(), c.off ? "off" : "on");
        EXPECT_EQ(s.pulsePlays(), !c.off);
        // The next press flips from what was read, and stores 1 or 0.
        s.press(kSound);
        s.press(kHaptic);
        EXPECT_EQ(s.paused(), !c.off);
        EXPECT_EQ(s.key(keys::kSoundOff), c.off ? 0 : 1);
        EXPECT_EQ(s.key(keys::kHapticOff), c.off ? 0 : 1);
        EXPECT_EQ(s.soundIcons(), c.off ? "on" : "off");
        EXPECT_EQ(s.hapticIcons(), c.off ? "on" : "off");
    }
}

TEST(Settings, HapticsSwitchGatesEveryPulseAndTwoPressesRestoreIt) {
    Settings s(std::nullopt, std::nullopt);
    EXPECT_TRUE(s.pulsePlays());
    s.press(kHaptic);
    // The switch works through the controller in /Managers, to which the override in settingsScene
    // binds it.
    EXPECT_FALSE(s.world.get<HapticController>("/Managers")->enabled());
    EXPECT_FALSE(s.pulsePlays());
    s.press("/UI/Settings");  // the settings button's own pulse is silenced as well
    // A silenced request is still recorded, with the reason as its result, so the test reads the
    // last record instead of looking for a missing one.
    EXPECT_EQ(s.world.rt().haptics().pulses().back().result, PulseResult::skippedDisabled);
    s.press(kHaptic);
    EXPECT_TRUE(s.pulsePlays());
    EXPECT_EQ(s.key(keys::kHapticOff), 0);
    EXPECT_EQ(s.hapticIcons(), "on");
}

TEST(Settings, SwitchesSurviveARestart) {
    auto dir = test::freshTempDir("settings");
    TestWorld::Options options;
    options.storeFile = dir / "progress.db";
    {
        Settings s(std::nullopt, std::nullopt, true, options);
        s.press(kSound);
        s.press(kHaptic);
    }
    // The block above has destroyed the first world before this one opens the same file. Both
    // optionals are empty, so the off state can come only from that file.
    Settings s(std::nullopt, std::nullopt, true, options);
    EXPECT_TRUE(s.sound->soundOff);
    EXPECT_TRUE(s.haptic->hapticOff);
    EXPECT_TRUE(s.paused());
    EXPECT_FALSE(s.world.get<HapticController>("/Managers")->enabled());
    std::filesystem::remove_all(dir);
}

TEST(Settings, SubPanelFoldsOpenAndShutAndTurnsRoundMidway) {
    Settings s(std::nullopt, std::nullopt);
    Object* panel = s.world.find("/UI/Settings/SubPanel");
    auto width = [&] { return panel->transform().localScale().x; };
    // Counted before the first press, so that the check at the end sees just the pulses of this
    // test's presses.
    const std::size_t pulses = s.world.rt().haptics().pulses().size();
    EXPECT_FALSE(s.button->open);
    s.press("/UI/Settings");
    EXPECT_TRUE(s.button->open);  // at once, while the panel is still folding
    // Twelve frames are 0.2 s at 60 frames a second, by which time the panel has reached its full
    // width of 1.7.
    s.world.frames(12);
    EXPECT_FLOAT_EQ(width(), 1.7f);
    EXPECT_EQ(panel->transform().localScale().y, 1.0f);

    s.press("/UI/Settings");
    // Six frames are half of the fold, so the panel is caught partly shut.
    s.world.frames(6);
    const float midway = width();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.7f);
    s.press("/UI/Settings");  // turned round from where it is
    EXPECT_TRUE(s.button->open);
    s.world.frames(1);
    EXPECT_GT(width(), midway);
    // With the frame above this makes twelve again: a fold that starts midway is also done after
    // 0.2 s.
    s.world.frames(11);
    EXPECT_FLOAT_EQ(width(), 1.7f);
    // A closing fold still running beside the new one would pull the width away from 1.7 during
    // these frames.
    s.world.frames(30);
    EXPECT_FLOAT_EQ(width(), 1.7f);

    const auto records = s.world.rt().haptics().pulses().subspan(pulses);
    ASSERT_EQ(records.size(), 3u);
    for (const PulseRecord& p : records) {
        EXPECT_EQ(p.preset, HapticPreset::MediumImpact);
        EXPECT_FALSE(p.forced);
    }
}

}  // namespace
}  // namespace sawline
