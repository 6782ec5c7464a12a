#pragma once
// What the autoplay player sees of a frame, as a person sees the screen: where the runner is on
// the road, what lies ahead of it (gates with the label and number on their faces, obstacles,
// blocks, gifts, pick-ups, the station), and which buttons show and whether they are dimmed.
//
// The eyes read the scene through the platform only (object tags, names, poses, texts, the
// road's path, the buttons) and never a game component; they keep no pointer into the scene,
// only handles to objects that read as gone once the scene is replaced.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Object;
class Scene;

enum class ButtonRole { other, start, next, retry, fireRate, range, saw };
enum class ThingKind { gate, obstacle, cash, chest, block, gift, station };
enum class GateLabel { unknown, fireRate, range, triple, doubled, twist };

struct SeenButton {
    ButtonRole role = ButtonRole::other;
    Vec2 center{0.0f};  // screen pixels
    bool interactable = true;
};

struct SeenThing {
    ThingKind kind = ThingKind::gate;
    float ahead = 0.0f;    // road distance from the runner, negative once passed
    float lateral = 0.0f;  // sideways offset from the road's centre line, right positive
    GateLabel label = GateLabel::unknown;
    int value = 0;  // the number on a gate's face
};

struct Sight {
    std::uint64_t sceneSerial = 0;  // changes whenever another scene (or a reload) shows
    Vec2 screen{720.0f, 1280.0f};   // the game's picture in pixels
    std::vector<SeenButton> buttons;
    bool onRoad = false;  // a runner rides a road
    float lateral = 0.0f;
    float travelled = 0.0f;
    std::vector<SeenThing> ahead;  // nearest first
};

// The button role a label names: its object's name and the texts on it ("FireRateButton",
// "TAP TO START", "NEXT").
ButtonRole buttonRole(std::string_view label);
// The gate label a face's caption names ("FIRE RATE", "RANGE", "TWIST"...).
GateLabel gateLabel(std::string_view caption);

class Eyes {
  public:
    // Things farther ahead than this (road units) are not reported.
    static constexpr float kSightDistance = 60.0f;

    void look(const Scene* scene, Sight& out);

  private:
    struct Watched {
        Ref<Object> object;
        ThingKind kind;
        std::vector<Ref<Object>> texts;  // a gate's caption and number
    };
    struct WatchedButton {
        Ref<Object> object;
        ButtonRole role;
    };
    void rebuild(const Scene& scene);
    bool stale(const Scene* scene) const;

    const Scene* scene_ = nullptr;
    Ref<Object> anchor_;  // a root object: gone once the scene is replaced
    std::uint64_t serial_ = 0;
    std::vector<Watched> things_;
    std::vector<WatchedButton> buttons_;
    std::vector<Ref<Object>> riders_;  // objects carrying a road follower
};

}  // namespace sawline
