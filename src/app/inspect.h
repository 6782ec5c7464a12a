#pragma once
// Looking inside a running scene for the level tools: objects found by path (with an index
// among siblings that share a name), an object's pose and components as JSON (the runner's
// --dump), and single values named PATH#Component.field (the runner's --trace-field).
//
// Paths are "/A/B/C" from the scene root; a segment may end in "[k]" to take the k-th
// (0-based) of the living children of that name, in child order: "/Saws/Saw0[3]". A segment
// without an index must name exactly one object.
//
// Besides the registered fields of each component, the views show what a designer asks of a
// run: the pose (positions, rotations as Euler degrees and as quaternions [x, y, z, w],
// scales) and each animation state machine's parameters and current states.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sawline {

class Object;
class Registry;
class Scene;
class Component;

// Null when the path does not start with '/' or a segment is malformed (`error` says which),
// when a name is missing, or when a segment without an index is ambiguous.
Object* findObject(const Scene& scene, std::string_view path, std::string* error = nullptr);
// Checks the form of a path without a scene ("" when it is well formed).
std::string checkObjectPath(std::string_view path);

// The pose of an object: its flags, positions, rotations and scales.
nlohmann::json poseView(const Object& object);
// A component's registered fields, plus an animator's "states" and "parameters".
nlohmann::json componentView(const Component& component);
// Everything --dump shows of one object: pose, tag, layer, child count and components.
nlohmann::json objectView(const Object& object);

// One traced value: "PATH#Type.field", "PATH#Type.*" for every field of that type, and the
// pseudo-type "Transform" for the pose (its fields are poseView's keys). Animators add the
// fields "states" and "parameters".
struct TraceField {
    std::string text;  // as given, the key of its value in each trace line
    std::string path;
    std::string type;
    std::string field;  // "*" for all
};

// Parses and checks a field against the registry; throws std::invalid_argument with one line
// naming the field and what is wrong.
TraceField parseTraceField(std::string_view text, const Registry& registry);
// The field's value now: null when the object or its component is absent.
nlohmann::json traceValue(const Scene& scene, const TraceField& field);

}  // namespace sawline
