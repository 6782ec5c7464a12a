/*
 * Plays the game as a person would, turning what is visible in a Sight into pointer presses, moves
 * and releases. play() is the entry point, called once a frame: it handles a pending release or
 * re-press first, then the end screen, the shop and start button, and last the steering of a run.
 * steer() asks chooseTarget() for a sideways aim, then blurs and delays it according to skill
 * before moving the finger. The finger's position and its holding, tapping and re-press flags
 * carry over between calls, and a call adds at most one action.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace sawline {

namespace {

constexpr float kLane = 3.6f;               // farthest sideways the player aims
constexpr float kGateReach = 50.0f;         // gates are chosen this far ahead
constexpr float kPickupReach = 35.0f;       // blocks, gifts and pick-ups
constexpr float kObstacleReach = 24.0f;     // an expert dodges obstacles from this far
constexpr float kObstacleClearance = 2.3f;  // half an obstacle and half the runner, and a margin
constexpr float kPixelsPerUnit = 15.0f;     // finger travel per road unit of error, each frame
// At 15 pixels per unit this cap takes effect once the error passes 1.6 road units.
constexpr float kMaxFingerStep = 24.0f;     // pixels a frame: a quick but human swipe
constexpr float kDeadZone = 0.08f;          // road units close enough to the aim
constexpr float kEdge = 24.0f;              // the finger lifts this close to the screen's edge

// Returns the first button with the role, or null. The pointer leads into `sight`, so it must not
// be kept past the frame.
const SeenButton* find(const Sight& sight, ButtonRole role) {
    for (const SeenButton& b : sight.buttons)
        if (b.role == role) return &b;
    return nullptr;
}

// What passing a gate is worth, read from its face.
float gateWorth(const SeenThing& g, ShopStrategy strategy) {
    // A negative value gives a negative worth, which chooseTarget() relies on to spot a bad gate.
    // Under any strategy but rangeFirst, a fire-rate gate of 6 is worth 3.0 and a range gate of 6
    // is worth 1.5; a twist equals a fire-rate gate of 8.
    const float v = static_cast<float>(g.value);
    switch (g.label) {
        case GateLabel::fireRate:
            return v / 3.0f * (strategy == ShopStrategy::rangeFirst ? 1.0f : 1.5f);
        case GateLabel::range:
            return v / 4.0f * (strategy == ShopStrategy::rangeFirst ? 1.5f : 1.0f);
        case GateLabel::twist:
            return 4.0f;
        case GateLabel::triple:
        case GateLabel::doubled:
        case GateLabel::unknown:
            return 0.25f;
    }
    return 0.0f;
}

}  // namespace

// Matches exact lower-case names and gives nullopt for others. Keep the names in step with
// strategyName(), which is the inverse.
std::optional<ShopStrategy> parseStrategy(std::string_view name) {
    if (name == "fire-rate") return ShopStrategy::fireRateFirst;
    if (name == "range") return ShopStrategy::rangeFirst;
    if (name == "saws") return ShopStrategy::sawsFirst;
    if (name == "balanced") return ShopStrategy::balanced;
    return std::nullopt;
}

std::string_view strategyName(ShopStrategy strategy) {
    switch (strategy) {
        case ShopStrategy::fireRateFirst:
            return "fire-rate";
        case ShopStrategy::rangeFirst:
            return "range";
        case ShopStrategy::sawsFirst:
            return "saws";
        case ShopStrategy::balanced:
            return "balanced";
    }
    return "balanced";
}

// Skill 1 gives a delay of 0.1 seconds, no aiming noise and the full obstacle reach of 24; skill 0
// gives 0.7 seconds, a noise size of 2 and a reach of 12. Skill outside 0 to 1 is clamped. The
// generator depends on the seed alone, so a seed repeats its noise sequence.
Autoplayer::Autoplayer(const AutoplayOptions& options)
    : options_(options),
      delay_(0.1f + 0.6f * (1.0f - std::clamp(options.skill, 0.0f, 1.0f))),
      noiseSize_(2.0f * (1.0f - std::clamp(options.skill, 0.0f, 1.0f))),
      obstacleReach_(kObstacleReach * (0.5f + 0.5f * std::clamp(options.skill, 0.0f, 1.0f))),
      random_(options.seed * 0x9E3779B97F4A7C15ull + 0x5A17ull) {}

// Remembers the position, because later moves and the release start from it. The caller sets the
// holding or tapping flag.
void Autoplayer::press(Vec2 at, std::vector<PointerAction>& out) {
    finger_ = at;
    out.push_back({PointerAction::Kind::press, at});
}

void Autoplayer::release(std::vector<PointerAction>& out) {
    out.push_back({PointerAction::Kind::release, finger_});
}

// Picks the first button in the strategy's order that can be pressed, falling through to the next
// role when one is absent or disabled. Returns nullopt when none is left or the scene's tap limit
// is reached, which lets play() go on to the start button.
std::optional<SeenButton> Autoplayer::purchase(const Sight& sight) {
    if (shopTaps_ >= kMaxShopTaps) return std::nullopt;
    std::array<ButtonRole, 3> order{ButtonRole::fireRate, ButtonRole::range, ButtonRole::saw};
    switch (options_.strategy) {
        case ShopStrategy::fireRateFirst:
            break;
        case ShopStrategy::rangeFirst:
            order = {ButtonRole::range, ButtonRole::fireRate, ButtonRole::saw};
            break;
        case ShopStrategy::sawsFirst:
            order = {ButtonRole::saw, ButtonRole::fireRate, ButtonRole::range};
            break;
        case ShopStrategy::balanced:
            // purchases_ is not reset with the scene, so the rotation continues across levels.
            // After 4 purchases the order starts at range, then saw, then fire rate.
            std::rotate(order.begin(), order.begin() + purchases_ % 3, order.end());
            break;
    }
    for (ButtonRole role : order) {
        const SeenButton* b = find(sight, role);
        if (b && b->interactable) return *b;
    }
    return std::nullopt;
}

// Returns a sideways aim within the lane, and sets `goal` to the road position of the thing aimed
// at, or -1 if there is none. The searches stop at the first match, so "nearest" holds only if
// sight.ahead is sorted nearest first.
float Autoplayer::chooseTarget(const Sight& sight, float& goal) const {
    float target = 0.0f;
    goal = -1.0f;
    float gateAhead = -1.0f;  // the chosen gate, which an obstacle beyond it does not spoil
    // The nearest gate ahead and the gates beside it: take the best of them, or keep clear of a
    // lone bad one.
    const SeenThing* first = nullptr;
    for (const SeenThing& t : sight.ahead) {
        if (t.kind == ThingKind::gate && t.ahead > -0.5f && t.ahead < kGateReach) {
            first = &t;
            break;
        }
    }
    if (first) {
        const SeenThing* best = nullptr;
        float bestWorth = 0.0f;
        int count = 0;
        for (const SeenThing& t : sight.ahead) {
            // Gates within 4 units of the first along the road count as one row to choose from.
            if (t.kind != ThingKind::gate || std::abs(t.ahead - first->ahead) > 4.0f) continue;
            ++count;
            const float w = gateWorth(t, options_.strategy);
            if (!best || w > bestWorth) {
                best = &t;
                bestWorth = w;
            }
        }
        target = best->lateral;
        // A lone bad gate at 1.0 gives an aim of -2.6, on its other side. In a row of bad gates
        // the least bad is taken instead.
        if (count == 1 && bestWorth < 0.0f)
            target = best->lateral + (best->lateral > 0.0f ? -kLane : kLane);
        // Distance travelled plus distance ahead stays the same as the runner approaches, so
        // steer() can recognise the goal from frame to frame.
        goal = sight.travelled + first->ahead;
        gateAhead = first->ahead;
    } else {
        for (const SeenThing& t : sight.ahead) {
            const bool wanted = t.kind == ThingKind::block || t.kind == ThingKind::gift ||
                                t.kind == ThingKind::cash || t.kind == ThingKind::chest;
            if (wanted && t.ahead > 0.0f && t.ahead < kPickupReach) {
                target = t.lateral;
                goal = sight.travelled + t.ahead;
                break;
            }
        }
    }
    target = std::clamp(target, -kLane, kLane);
    // Keep clear of the nearest obstacle in the way (one past the chosen gate is dodged once
    // the gate is passed).
    for (const SeenThing& t : sight.ahead) {
        if (t.kind != ThingKind::obstacle || t.ahead < -0.5f || t.ahead > obstacleReach_) continue;
        if (gateAhead >= 0.0f && t.ahead > gateAhead + 3.0f) continue;  // after the gate
        if (std::abs(t.lateral - target) >= kObstacleClearance) continue;
        const float side = target >= t.lateral ? 1.0f : -1.0f;
        float dodge = t.lateral + side * kObstacleClearance;
        // Switch sides when the dodge leaves the lane: with an obstacle at 2.0 and a target of
        // 2.5, 4.3 is too far out, so the aim becomes -0.3.
        if (std::abs(dodge) > kLane) dodge = t.lateral - side * kObstacleClearance;
        target = std::clamp(dodge, -kLane, kLane);
        break;
    }
    return target;
}

void Autoplayer::steer(const Sight& sight, std::vector<PointerAction>& out) {
    if (!sight.onRoad) return;
    // Four frames in a row without progress near a station mean the runner is being held there, so
    // the finger stays down but does not move.
    stillFrames_ = std::abs(sight.travelled - lastTravelled_) < 1e-4f ? stillFrames_ + 1 : 0;
    lastTravelled_ = sight.travelled;
    const bool atStation =
        stillFrames_ >= 4 && std::any_of(sight.ahead.begin(), sight.ahead.end(), [](auto& t) {
            return t.kind == ThingKind::station && t.ahead > -8.0f && t.ahead < 6.0f;
        });
    if (atStation) return;

    float goal = 0.0f;
    float aim = chooseTarget(sight, goal);
    // The aiming error is drawn once per goal; drawing it each frame would make the finger
    // tremble. The tolerance of 2 units absorbs small shifts in the goal's position.
    if (std::abs(goal - goalKey_) > 2.0f) {
        goalKey_ = goal;
        aimError_ = noiseSize_ > 0.0f ? noise_(random_) * noiseSize_ : 0.0f;
    }
    plans_.push_back({clock_, std::clamp(aim + aimError_, -kLane, kLane)});
    // Leaves at the front the newest plan that is at least delay_ old. With a delay of 0.4 at
    // clock 10.0, plans from 9.5, 9.58 and 9.62 leave 9.58 in front. One plan is kept even if it
    // is too recent, so front() is valid.
    while (plans_.size() > 1 && plans_[1].at <= clock_ - delay_)
        plans_.pop_front();
    target_ = plans_.front().target;

    const float error = target_ - sight.lateral;
    if (std::abs(error) < kDeadZone) return;
    const float step = std::clamp(error * kPixelsPerUnit, -kMaxFingerStep, kMaxFingerStep);
    const float x = finger_.x + step;
    // finger_ still holds the old position here, so the release happens where the finger last was.
    // play() presses again on its next call.
    if (x < kEdge || x > sight.screen.x - kEdge) {
        // Out of room: lift the finger and put it down again in the middle.
        release(out);
        holding_ = false;
        repress_ = true;
        return;
    }
    finger_.x = x;
    out.push_back({PointerAction::Kind::move, finger_});
}

void Autoplayer::play(const Sight& sight, float dt, std::vector<PointerAction>& out) {
    clock_ += dt;
    // A new scene clears timers, plans and the tap count, but not the finger flags, since a finger
    // may still be down. The far-off goalKey_ makes the first goal count as new.
    if (sight.sceneSerial != serial_) {
        serial_ = sight.sceneSerial;
        sinceScene_ = 0.0f;
        cooldown_ = 0.0f;
        endSeen_ = 0.0f;
        shopTaps_ = 0;
        stillFrames_ = 0;
        lastTravelled_ = sight.travelled;
        plans_.clear();
        goalKey_ = -1.0e9f;
    }
    sinceScene_ += dt;
    // A tap takes two calls, a press and then this release, so it comes ahead of every other
    // decision.
    if (tapping_) {
        release(out);
        tapping_ = false;
        return;
    }
    if (repress_) {
        repress_ = false;
        holding_ = true;
        press({sight.screen.x * 0.5f, finger_.y}, out);
        return;
    }
    // After a tap, buttons are left alone until the time runs out, which keeps one tap from being
    // repeated at once; a held finger still steers.
    if (cooldown_ > 0.0f) {
        cooldown_ -= dt;
        if (holding_) steer(sight, out);
        return;
    }

    const float settle = 0.5f + 0.5f * (1.0f - std::clamp(options_.skill, 0.0f, 1.0f));
    const SeenButton* next = find(sight, ButtonRole::next);
    const SeenButton* retry = find(sight, ButtonRole::retry);
    if (next || retry) {
        endSeen_ += dt;
        if (holding_) {
            release(out);
            holding_ = false;
            return;
        }
        const SeenButton* b = next ? next : retry;
        // The end button must have been in view for a second in total. With playOn off, the player
        // stays on this screen.
        if (!options_.playOn || endSeen_ < 1.0f || !b->interactable) return;
        press(b->center, out);
        tapping_ = true;
        cooldown_ = 0.5f;
        endSeen_ = 0.0f;
        return;
    }
    endSeen_ = 0.0f;

    if (const SeenButton* start = find(sight, ButtonRole::start)) {
        if (holding_) {
            release(out);
            holding_ = false;
            return;
        }
        if (sinceScene_ < settle) return;
        if (std::optional<SeenButton> buy = purchase(sight)) {
            press(buy->center, out);
            tapping_ = true;
            cooldown_ = 0.25f;
            ++shopTaps_;
            ++purchases_;
            return;
        }
        // This press is not released: the finger that starts the run goes on to steer it.
        press(start->center, out);
        holding_ = true;
        return;
    }

    if (!holding_) {
        // A run under way with the finger up (the screen was let go): put it down again.
        if (sight.onRoad && sinceScene_ >= settle) {
            press({sight.screen.x * 0.5f, sight.screen.y * 0.3f}, out);
            holding_ = true;
        }
        return;
    }
    steer(sight, out);
}

}  // namespace sawline
