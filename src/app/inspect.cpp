/*
 * Resolves textual paths to living scene objects and turns what it finds into JSON, either whole
 * views or one traced value. Paths go through forEachSegment, which checks their form and hands
 * each segment to a callback: findObject uses it to descend the tree, checkObjectPath to check
 * syntax alone. A trace field is checked against the registry when parsed, then traceValue
 * resolves it from scratch at each call and keeps no object pointers in between. Unknown types and
 * fields therefore throw early, while an object that is merely absent yields null.
 */
#include "app/inspect.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/animator.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/scenedata.h"

namespace sawline {

using nlohmann::json;

namespace {

constexpr std::string_view kPoseType = "Transform";
// Must match the keys poseView writes: parseTraceField refuses a name missing here, and a name
// missing there would trace as null.
constexpr std::string_view kPoseFields[] = {
    "active",        "activeInHierarchy", "position",        "localPosition", "rotation",
    "localRotation", "quaternion",        "localQuaternion", "localScale",    "lossyScale"};

struct Segment {
    std::string_view name;
    int index = -1;  // -1: no index given
};

// One path segment, "Name" or "Name[k]"; false when the brackets are malformed.
bool parseSegment(std::string_view text, Segment& out) {
    out = {text, -1};
    if (text.empty()) return false;
    // Only a closing bracket at the very end marks an index; other text is taken whole as the
    // name.
    if (text.back() != ']') return true;
    std::size_t open = text.rfind('[');
    if (open == std::string_view::npos || open == 0) return false;
    // In Saw0[3], 7 characters with the bracket at 4, this takes 7 - 4 - 2 = 1 character from
    // position 5, the "3".
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    // Six characters at most keep the index well within int.
    if (digits.empty() || digits.size() > 6) return false;
    int k = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
    // from_chars stops at the first character it cannot use, so comparing `end` catches text such
    // as "3x".
    if (ec != std::errc() || end != digits.data() + digits.size()) return false;
    out = {text.substr(0, open), k};
    return true;
}

// Walks the segments; calls `visit(segment)` for each and stops at the first false.
template <class Visit>
std::string forEachSegment(std::string_view path, Visit visit) {
    if (path.empty() || path.front() != '/')
        return "the object path \"" + std::string(path) + "\" must start with /";
    std::string_view rest = path.substr(1);
    while (true) {
        std::size_t slash = rest.find('/');
        // With no further slash, substr takes all that is left as the last segment. A trailing
        // slash leaves an empty segment, which parseSegment refuses, so "/A/" is malformed.
        std::string_view text = rest.substr(0, slash);
        Segment seg;
        if (!parseSegment(text, seg))
            return "the object path \"" + std::string(path) + "\" has a malformed part \"" +
                   std::string(text) + "\" (a name, or a name and an index such as Saw0[3])";
        // A visitor that stops the walk gives the same empty string as success, so it has to
        // record the reason itself, as findObject does with `missing`. Segments after the stop are
        // not checked.
        if (!visit(seg)) return {};
        if (slash == std::string_view::npos) return {};
        rest = rest.substr(slash + 1);
    }
}

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

json quat(Quat q) {
    return json::array({q.x, q.y, q.z, q.w});
}

json animatorView(const Animator& a) {
    json states = json::array();
    json parameters = json::object();
    // An animator without controller data still gets both keys, only empty, so readers need not
    // test for them.
    if (!a.controller.data) return {{"states", states}, {"parameters", parameters}};
    for (int layer = 0; layer < a.layerCount(); ++layer)
        states.push_back({{"state", std::string(a.currentStateName(layer))},
                          {"normalizedTime", a.normalizedTime(layer)}});
    const auto& params = a.controller.data->parameters;
    // The position in the controller's list doubles as the index for the getters. Parameters of a
    // type other than boolean are read as floats.
    for (std::size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i);
        if (params[i].type == AnimatorParameterType::boolean) {
            parameters[params[i].name] = a.getBool(index);
        } else {
            parameters[params[i].name] = a.getFloat(index);
        }
    }
    return {{"states", states}, {"parameters", parameters}};
}

// Compares the exact type name, not base types, and returns the first living match; a second
// component of that type is not reached.
const Component* componentOf(const Object& o, std::string_view type) {
    for (const auto& c : o.components())
        if (c->alive() && c->type().name() == type) return c.get();
    return nullptr;
}

}  // namespace

std::string checkObjectPath(std::string_view path) {
    return forEachSegment(path, [](const Segment&) { return true; });
}

Object* findObject(const Scene& scene, std::string_view path, std::string* error) {
    // The siblings to search next: the roots at first, then the children of the object found last.
    const std::vector<Object*>* level = &scene.roots();
    Object* found = nullptr;
    bool missing = false;
    std::string problem = forEachSegment(path, [&](const Segment& seg) {
        found = nullptr;
        // Counts only living siblings of the right name: among Saw0, Blade, Saw0 the segment
        // Saw0[1] picks the third object.
        int seen = 0;
        for (Object* o : *level) {
            if (!o->alive() || o->name() != seg.name) continue;
            if (seg.index < 0) {
                if (found) {  // ambiguous without an index
                    found = nullptr;
                    break;
                }
                found = o;
            } else if (seen++ == seg.index) {
                found = o;
                break;
            }
        }
        if (!found) {
            missing = true;
            return false;
        }
        level = &found->children();
        return true;
    });
    // Holds text only for a malformed path; a missing or ambiguous name gives null with an empty
    // error.
    if (error) *error = problem;
    // `found` may still hold an ancestor when a later segment is malformed, as in "/A/", so
    // `problem` has to be tested too.
    return problem.empty() && !missing ? found : nullptr;
}

json poseView(const Object& o) {
    const Transform& t = o.transform();
    return {{"active", o.activeSelf()},          {"activeInHierarchy", o.activeInHierarchy()},
            {"position", vec(t.position())},     {"localPosition", vec(t.localPosition())},
            {"rotation", vec(t.eulerAngles())},  {"localRotation", vec(t.localEulerAngles())},
            {"quaternion", quat(t.rotation())},  {"localQuaternion", quat(t.localRotation())},
            {"localScale", vec(t.localScale())}, {"lossyScale", vec(t.lossyScale())}};
}

json componentView(const Component& c) {
    json fields = dumpComponent(c);
    // update() overwrites equal keys, so the animator's "states" and "parameters" win over
    // registered fields of those names.
    if (const auto* a = dynamic_cast<const Animator*>(&c)) fields.update(animatorView(*a));
    return fields;
}

json objectView(const Object& o) {
    json out = poseView(o);
    out["tag"] = o.tag();
    out["layer"] = o.layer();
    out["childCount"] = o.childCount();
    json comps = json::array();
    for (const auto& c : o.components()) {
        if (!c->alive()) continue;
        comps.push_back({{"type", c->type().name()}, {"fields", componentView(*c)}});
    }
    out["components"] = std::move(comps);
    return out;
}

TraceField parseTraceField(std::string_view text, const Registry& registry) {
    auto bad = [&](const std::string& what) {
        return std::invalid_argument("--trace-field " + std::string(text) + ": " + what);
    };
    // The last # splits the text, so an object name may contain one. "/Carrier#RoadFollower.speed"
    // gives the path /Carrier, then the first dot after the # separates RoadFollower from speed.
    std::size_t hash = text.rfind('#');
    if (hash == std::string_view::npos)
        throw bad("expected PATH#Component.field, such as /Carrier#RoadFollower.speed");
    TraceField f;
    f.text = std::string(text);
    f.path = std::string(text.substr(0, hash));
    std::string_view rest = text.substr(hash + 1);
    std::size_t dot = rest.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
        throw bad("expected a component type and a field after #, such as #RoadFollower.speed");
    f.type = std::string(rest.substr(0, dot));
    f.field = std::string(rest.substr(dot + 1));
    if (std::string problem = checkObjectPath(f.path); !problem.empty()) throw bad(problem);
    // The pose is checked against its fixed list and returns before the registry lookup, which it
    // does not need.
    if (f.type == kPoseType) {
        if (std::find(std::begin(kPoseFields), std::end(kPoseFields), f.field) ==
            std::end(kPoseFields))
            throw bad("Transform has no field \"" + f.field +
                      "\" (position, localPosition, rotation, localRotation, quaternion, "
                      "localQuaternion, localScale, lossyScale, active, activeInHierarchy)");
        return f;
    }
    const TypeInfo* type = registry.find(f.type);
    if (!type) throw bad("no component type \"" + f.type + "\"");
    if (f.field == "*" || f.field == "enabled" || type->field(f.field)) return f;
    const TypeInfo* animator = registry.find<Animator>();
    // These two keys come from animatorView rather than the type's registered fields, so they need
    // a test of their own; isA lets types derived from Animator pass too.
    if (animator && type->isA(*animator) && (f.field == "states" || f.field == "parameters"))
        return f;
    throw bad(f.type + " has no field \"" + f.field + "\"");
}

json traceValue(const Scene& scene, const TraceField& f) {
    // Searched anew on each call, since objects can appear or die between frames.
    const Object* o = findObject(scene, f.path);
    if (!o) return nullptr;
    json view;
    if (f.type == kPoseType) {
        view = poseView(*o);
    } else {
        const Component* c = componentOf(*o, f.type);
        if (!c) return nullptr;
        view = componentView(*c);
    }
    if (f.field == "*") return view;
    auto it = view.find(f.field);
    return it == view.end() ? json(nullptr) : *it;
}

}  // namespace sawline
