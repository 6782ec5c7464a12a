#pragma once
// The autoplay player: plays as a competent person would, with only what a person has. Every
// frame it takes what it sees (Sight) and answers with pointer actions; it never writes into the
// game and keeps no reference to anything in the scene.
//
// - Before a run it buys upgrades while a shop button of its strategy is not dimmed, one tap at
//   a time, then taps the start panel and keeps the finger down: the gun fires while the screen
//   is held.
// - It steers by sliding the held finger sideways: toward the better gate of a pair (by the
//   caption and number on their faces), at blocks, gifts and pick-ups, around obstacles, and it
//   keeps the finger still while the runner stands at the station.
// - After a win it taps Next and after a loss Retry, a second later, when told to play on.
// - Skill below 1 adds reaction delay (0.1 s at skill 1, up to 0.7 s at skill 0), aim noise
//   (none at skill 1, a spread of up to 2 road units at skill 0) and notices obstacles later
//   (24 road units ahead at skill 1, 12 at skill 0), so a designer sees how an average player
//   does. The noise comes from its own random source, seeded; the game's is left alone.

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/autoplay_sight.h"
#include "app/pointer_action.h"

namespace sawline {

enum class ShopStrategy { fireRateFirst, rangeFirst, sawsFirst, balanced };

// "fire-rate", "range", "saws", "balanced"; nothing for another name.
std::optional<ShopStrategy> parseStrategy(std::string_view name);
std::string_view strategyName(ShopStrategy strategy);

struct AutoplayOptions {
    float skill = 1.0f;  // 0..1
    ShopStrategy strategy = ShopStrategy::balanced;
    std::uint64_t seed = 1;
    bool playOn = true;  // tap Next after a win and Retry after a loss
};

class Autoplayer {
  public:
    // Upgrades bought in one visit to the shop at most (a button that stays lit but buys
    // nothing cannot hold the player there).
    static constexpr int kMaxShopTaps = 12;

    explicit Autoplayer(const AutoplayOptions& options);

    // One frame of `dt` seconds: what the player does after seeing `sight`.
    void play(const Sight& sight, float dt, std::vector<PointerAction>& out);

    // Where the player is steering to (road units), for tests and the trace of a run.
    float target() const { return target_; }
    bool holding() const { return holding_; }

  private:
    // The sideways aim for this frame and the road distance of the goal it is for.
    float chooseTarget(const Sight& sight, float& goal) const;
    void steer(const Sight& sight, std::vector<PointerAction>& out);
    std::optional<SeenButton> purchase(const Sight& sight);
    void press(Vec2 at, std::vector<PointerAction>& out);
    void release(std::vector<PointerAction>& out);

    AutoplayOptions options_;
    float delay_;
    float noiseSize_;
    float obstacleReach_;
    std::mt19937_64 random_;
    std::normal_distribution<float> noise_{0.0f, 1.0f};

    std::uint64_t serial_ = 0;
    float sinceScene_ = 0.0f;
    float cooldown_ = 0.0f;
    float endSeen_ = 0.0f;  // seconds the win or lose panel has shown
    int shopTaps_ = 0;
    int purchases_ = 0;
    bool tapping_ = false;  // a tap's press is down; released next frame
    bool holding_ = false;
    bool repress_ = false;  // lifted at the screen's edge; down again at the centre
    Vec2 finger_{0.0f};

    float lastTravelled_ = 0.0f;
    int stillFrames_ = 0;
    float target_ = 0.0f;
    float goalKey_ = -1.0e9f;  // the goal the aim noise was drawn for
    float aimError_ = 0.0f;
    struct Planned {
        float at;
        float target;
    };
    std::deque<Planned> plans_;  // targets waiting out the reaction delay
    float clock_ = 0.0f;
};

// The player with its eyes, as the pointer driver of the window's input.
class AutoplayDriver final : public PointerDriver {
  public:
    explicit AutoplayDriver(const AutoplayOptions& options) : player_(options) {}
    void drive(const Scene* scene, Vec2 screen, float dt,
               std::vector<PointerAction>& out) override {
        eyes_.look(scene, sight_);
        sight_.screen = screen;
        player_.play(sight_, dt, out);
    }
    const Autoplayer& player() const { return player_; }

  private:
    Eyes eyes_;
    Sight sight_;
    Autoplayer player_;
};

}  // namespace sawline
