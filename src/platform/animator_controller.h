#pragma once
// Animation state machine data: parameters, layers of states with clips, and transitions, read
// from JSON and checked once at load. Animators share one read-only controller.
//
// Controller file (inline in a scene as the Animator's "controller" field, or a file named
// relative to the content root, "animators/gun.json"):
//
// {
//   "parameters": [
//     {"name": "play", "type": "bool", "default": false},      // default: false / 0
//     {"name": "speed", "type": "float", "default": 1}
//   ],
//   "layers": [{
//     "name": "Base",                    // optional; layers are addressed by index
//     "defaultState": "Idle",            // optional; the first state when absent
//     "states": [
//       {"name": "Idle"},                // no clip: length 0, holds
//       {"name": "Firing",
//        "speed": 1,                     // optional, default 1
//        "speedParameter": "speed",      // optional float parameter multiplying the speed
//        "clip": {
//          "length": 0.5,                // seconds, 0 or more (above 0 when looping)
//          "loop": true,                 // default false: the clip stops at its end
//          "events": [{"time": 0, "call": "Shoot"},
//                     {"time": 0.25, "call": "Recoil", "argument": 2}],
//          "tracks": [
//            {"target": "Muzzle/Flash", "property": "active",
//             "keys": [{"time": 0, "value": true}, {"time": 0.1, "value": false}]},
//            {"target": "Slide", "property": "position",  // or "rotation" (Euler degrees), "scale"
//             "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.1, "value": [0, 0, -0.05]}]}
//          ]},
//        "transitions": [{"to": "Idle", "conditions": [{"parameter": "play", "is": false}]}]}
//     ],
//     "anyState": [{"to": "Idle", "conditions": [{"parameter": "speed", "less": 0.1}]}]
//   }]
// }
//
// Conditions: {"parameter": <bool>, "is": true|false} or {"parameter": <float>, "greater": x}
// or {"parameter": <float>, "less": x}. A transition may add "exitTime": n, the normalized time
// (completed loops included) the state must have reached; it needs a condition or an exit time.
// Event times, track key times (non-decreasing) lie within the clip. Track targets are child
// paths below the animator's object. Unknown keys, duplicate names, unknown parameters or states
// and values out of range are load errors naming the file and the JSON location.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/codec.h"
#include "platform/math.h"

namespace sawline {

enum class AnimatorParameterType { boolean, number };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::boolean;
    float defaultValue = 0.0f;  // bools as 0 or 1
};

enum class AnimatorConditionKind { isTrue, isFalse, greater, less };

struct AnimatorCondition {
    int parameter = 0;
    AnimatorConditionKind kind = AnimatorConditionKind::isTrue;
    float threshold = 0.0f;
};

struct AnimatorTransition {
    int target = 0;  // state index in the same layer
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.0f;  // normalized
};

struct AnimationEvent {
    float time = 0.0f;
    std::string call;  // operation name on the animator's object
    bool hasArgument = false;
    float argument = 0.0f;
};

enum class TrackProperty { active, position, rotation, scale };

struct TrackKey {
    float time = 0.0f;
    Vec3 value{0.0f};  // active steps: x is 0 or 1
};

struct PropertyTrack {
    int target = 0;  // index into AnimatorController::trackTargets
    TrackProperty property = TrackProperty::active;
    std::vector<TrackKey> keys;  // sorted by time, at least one
};

struct AnimationClip {
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationEvent> events;  // sorted by time, file order among equal times
    std::vector<PropertyTrack> tracks;
};

struct AnimatorState {
    std::string name;
    AnimationClip clip;
    float speed = 1.0f;
    int speedParameter = -1;  // float parameter index, or -1
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    int defaultState = 0;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> anyState;
};

struct AnimatorController {
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;
    // Distinct child paths named by tracks, so each animator resolves each once.
    std::vector<std::string> trackTargets;

    int parameterIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;
};

// Reads and checks a controller; errors go through `ctx` at its current location.
std::shared_ptr<const AnimatorController> readAnimatorController(const nlohmann::json& doc,
                                                                 LoadContext& ctx);
// As above for a document on its own; LoadError messages start with `displayName`.
std::shared_ptr<const AnimatorController> parseAnimatorController(const nlohmann::json& doc,
                                                                  const std::string& displayName);
// The schema of a controller object (inline, or the whole of a controller file).
nlohmann::ordered_json animatorControllerSchema();

// The Animator's "controller" field: the shared controller and the scene value it came from
// (a file reference or the inline object), kept for dumps.
struct AnimatorControllerAsset {
    std::shared_ptr<const AnimatorController> data;
    nlohmann::json source;
};

template <>
struct Codec<AnimatorControllerAsset> {
    static std::string_view name() {
        return "an animator controller (a JSON object or a file such as \"animators/gun.json\")";
    }
    static void load(AnimatorControllerAsset& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const AnimatorControllerAsset& v) { return v.source; }
    static void copy(AnimatorControllerAsset& dst, const AnimatorControllerAsset& src,
                     const CloneMap&) {
        dst = src;
    }
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

}  // namespace sawline
