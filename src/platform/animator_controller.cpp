/*
 * Turns the JSON description of an animator's state machines into an AnimatorController and builds
 * the JSON schema for the same format. The codec takes null, an inline object or a file name; both
 * non-null forms end in ControllerReader, which walks the document top down and replaces names of
 * parameters, states and track targets with indices. Parameters are therefore read before layers,
 * and a layer's state names before its transitions. The load context keeps the current location as
 * a stack of pushes and pops, so a failure can say where it happened. The schema functions repeat
 * the reader's structural rules; rules that depend on other values are checked by the reader
 * alone.
 */
#include "platform/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "platform/assets.h"
#include "platform/json_file.h"
#include "platform/schema.h"

namespace sawline {

using nlohmann::json;

// Linear search that compares views, so a lookup allocates nothing. The first match wins, and the
// reader rejects duplicate names, so in a controller it built there is at most one. The index is
// the position in file order, which conditions and speed parameters store.
int AnimatorController::parameterIndex(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::stateIndex(int layer, std::string_view name) const {
    // The range check must come before the cast below: a negative layer cast to size_t would
    // become a huge index. An unknown layer and an unknown state both give -1, so the caller
    // cannot tell them apart.
    if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
    const auto& states = layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

namespace {

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Walks one controller document, reporting errors through the load context.
class ControllerReader {
  public:
    // Keeps a reference, so the context must outlive the reader. One reader serves one document,
    // because read() moves the collected target list out at the end.
    explicit ControllerReader(LoadContext& ctx) : ctx_(ctx) {}

    // Fills a mutable controller and hands it out as shared const, so nothing changes it through
    // the returned pointer. A failure leaves by exception and the half-built controller is
    // released with it.
    std::shared_ptr<const AnimatorController> read(const json& doc) {
        auto c = std::make_shared<AnimatorController>();
        requireObject(doc, "an animator controller");
        checkKeys(doc, {"parameters", "layers"}, "an animator controller");
        if (const json* params = member(doc, "parameters")) {
            // Each push needs its pop on the success path, or later errors would be reported at a
            // wrong location. On failure the pops are skipped, and the stack still holds the
            // failing place when the message is built.
            ctx_.push("parameters");
            requireArray(*params, "an array of parameters");
            for (std::size_t i = 0; i < params->size(); ++i) {
                ctx_.push(i);
                // The parameter is checked against those already in the controller and appended
                // only afterwards, so it is never compared with itself.
                c->parameters.push_back(readParameter((*params)[i], *c));
                ctx_.pop();
            }
            ctx_.pop();
        }
        const json* layers = member(doc, "layers");
        // Code after a check relies on fail() not returning; here the next lines dereference the
        // pointer.
        if (!layers) ctx_.fail("an animator controller needs a \"layers\" array");
        ctx_.push("layers");
        requireArray(*layers, "an array of layers");
        if (layers->empty()) ctx_.fail("an animator controller needs at least one layer");
        for (std::size_t i = 0; i < layers->size(); ++i) {
            ctx_.push(i);
            // The controller is passed along because states and conditions look up their
            // parameters in it; at this point its parameter list is complete.
            c->layers.push_back(readLayer((*layers)[i], *c));
            ctx_.pop();
        }
        ctx_.pop();
        // Track targets are gathered across the clips of every layer, so the list is final only
        // after the last layer. The indices stored in the tracks refer to this list, and its order
        // must stay as it is.
        c->trackTargets = std::move(targets_);
        return c;
    }

  private:
    // Returns null only when the key is absent. A key present with a JSON null gives a valid
    // pointer to that null, so "defaultState": null is reported as a wrong value and not treated
    // as left out.
    static const json* member(const json& j, const char* key) {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    void requireObject(const json& j, std::string_view what) {
        if (!j.is_object()) ctx_.fail("expected " + std::string(what) + " (a JSON object)");
    }
    void requireArray(const json& j, std::string_view what) {
        if (!j.is_array()) ctx_.fail("expected " + std::string(what));
    }

    // Rejects keys outside the allowed list, so that a misspelled optional key such as "exittime"
    // is an error instead of being silently ignored. The message lists the known keys, and the
    // location includes the offending one. A new key must be added to the list here and to the
    // schema below.
    void checkKeys(const json& j, std::initializer_list<std::string_view> allowed,
                   std::string_view what) {
        for (const auto& [key, value] : j.items()) {
            if (std::find(allowed.begin(), allowed.end(), key) != allowed.end()) continue;
            std::string list;
            for (auto a : allowed)
                list += (list.empty() ? "" : ", ") + std::string(a);
            ctx_.push(key);
            ctx_.fail("unknown key " + inQuotes(key) + " in " + std::string(what) +
                      " (known: " + list + ")");
        }
    }

    template <class T>
    void field(const json& j, const char* key, T& out) {
        // An absent key leaves `out` untouched, so the value the caller's variable already holds
        // serves as the default.
        if (const json* v = member(j, key)) {
            ctx_.push(key);
            Codec<T>::load(out, *v, ctx_);
            ctx_.pop();
        }
    }

    std::string name(const json& j, const char* what) {
        const json* v = member(j, "name");
        if (!v) ctx_.fail(std::string(what) + " needs a \"name\"");
        ctx_.push("name");
        std::string s;
        Codec<std::string>::load(s, *v, ctx_);
        if (s.empty()) ctx_.fail("the name must not be empty");
        ctx_.pop();
        return s;
    }

    // Fails at j["name"] when an earlier entry of `list` has the same name.
    template <class T>
    void requireUnique(const std::vector<T>& list, const std::string& n, std::string_view what) {
        // Call this before the new entry joins the list, otherwise the entry would clash with
        // itself.
        for (const T& e : list) {
            if (e.name != n) continue;
            ctx_.push("name");
            ctx_.fail("duplicate " + std::string(what) + " name " + inQuotes(n));
        }
    }

    AnimatorParameter readParameter(const json& j, const AnimatorController& c) {
        requireObject(j, "a parameter");
        checkKeys(j, {"name", "type", "default"}, "a parameter");
        AnimatorParameter p;
        p.name = name(j, "a parameter");
        requireUnique(c.parameters, p.name, "parameter");
        // The type is settled before the default is read, because it decides whether "default"
        // must be a boolean or a number.
        const json* type = member(j, "type");
        if (!type) ctx_.fail("a parameter needs a \"type\": \"bool\" or \"float\"");
        ctx_.push("type");
        // Comparing a JSON value with a string literal is false for values that are not strings,
        // so a type of 3 or null ends in the failure below without a separate check.
        if (*type == "bool") {
            p.type = AnimatorParameterType::boolean;
        } else if (*type == "float") {
            p.type = AnimatorParameterType::number;
        } else {
            ctx_.fail("expected \"bool\" or \"float\"");
        }
        ctx_.pop();
        if (p.type == AnimatorParameterType::boolean) {
            bool b = false;
            field(j, "default", b);
            // Parameter values share one float representation, with true stored as 1 and false as
            // 0.
            p.defaultValue = b ? 1.0f : 0.0f;
        } else {
            field(j, "default", p.defaultValue);
        }
        return p;
    }

    AnimatorLayer readLayer(const json& j, const AnimatorController& c) {
        requireObject(j, "a layer");
        checkKeys(j, {"name", "defaultState", "states", "anyState"}, "a layer");
        AnimatorLayer layer;
        field(j, "name", layer.name);
        const json* states = member(j, "states");
        if (!states) ctx_.fail("a layer needs a \"states\" array");
        ctx_.push("states");
        requireArray(*states, "an array of states");
        if (states->empty()) ctx_.fail("a layer needs at least one state");
        // Names first, so that transitions may lead to states listed after them.
        for (std::size_t i = 0; i < states->size(); ++i) {
            ctx_.push(i);
            requireObject((*states)[i], "a state");
            // This pass stores only the name; the other fields keep their initial values until the
            // second pass. Checking the name against the states gathered so far makes a repeated
            // name fail at the later entry.
            AnimatorState s;
            s.name = name((*states)[i], "a state");
            requireUnique(layer.states, s.name, "state");
            layer.states.push_back(std::move(s));
            ctx_.pop();
        }
        // The second pass adds no states, so the reference to layer.states[i] stays valid while
        // readState fills it and looks up transition targets in the same vector.
        for (std::size_t i = 0; i < states->size(); ++i) {
            ctx_.push(i);
            readState((*states)[i], layer, layer.states[i], c);
            ctx_.pop();
        }
        ctx_.pop();
        // Resolved after the states because it is stored as an index into them. When the key is
        // absent the layer keeps its initial defaultState.
        if (const json* d = member(j, "defaultState")) {
            ctx_.push("defaultState");
            layer.defaultState = stateRef(*d, layer);
            ctx_.pop();
        }
        if (const json* any = member(j, "anyState")) {
            ctx_.push("anyState");
            layer.anyState = readTransitions(*any, layer, c);
            ctx_.pop();
        }
        return layer;
    }

    // Turns a state name into its index within this layer; names from other layers are unknown
    // here, so a transition cannot leave its layer. With states Idle, Fire and Reload, "Reload"
    // gives 2.
    int stateRef(const json& v, const AnimatorLayer& layer) {
        if (!v.is_string()) ctx_.fail("expected a state name");
        const auto& n = v.get_ref<const std::string&>();
        auto found = std::find_if(layer.states.begin(), layer.states.end(),
                                  [&](const AnimatorState& s) { return s.name == n; });
        if (found == layer.states.end()) {
            std::string list;
            for (const auto& s : layer.states)
                list += (list.empty() ? "" : ", ") + s.name;
            ctx_.fail("unknown state " + inQuotes(n) + " (states of this layer: " + list + ")");
        }
        return static_cast<int>(found - layer.states.begin());
    }

    int parameterRef(const json& v, const AnimatorController& c) {
        if (!v.is_string()) ctx_.fail("expected a parameter name");
        const auto& n = v.get_ref<const std::string&>();
        int index = c.parameterIndex(n);
        if (index < 0) ctx_.fail("unknown parameter " + inQuotes(n));
        return index;
    }

    // The caller has already checked that `j` is an object and stored the name, so "name" is
    // allowed here but not read again. `s` is an element of `layer.states`.
    void readState(const json& j, const AnimatorLayer& layer, AnimatorState& s,
                   const AnimatorController& c) {
        checkKeys(j, {"name", "speed", "speedParameter", "clip", "transitions"}, "a state");
        field(j, "speed", s.speed);
        if (const json* sp = member(j, "speedParameter")) {
            ctx_.push("speedParameter");
            s.speedParameter = parameterRef(*sp, c);
            // The speed parameter multiplies the playback speed, so a bool is refused although it
            // is also stored as a float. The check runs before the pop, so the error points at
            // "speedParameter".
            if (c.parameters[static_cast<std::size_t>(s.speedParameter)].type !=
                AnimatorParameterType::number)
                ctx_.fail("the speed parameter must be a float parameter");
            ctx_.pop();
        }
        if (const json* clip = member(j, "clip")) {
            ctx_.push("clip");
            s.clip = readClip(*clip);
            ctx_.pop();
        }
        if (const json* t = member(j, "transitions")) {
            ctx_.push("transitions");
            s.transitions = readTransitions(*t, layer, c);
            ctx_.pop();
        }
    }

    // Serves both a state's own list and the layer's any-state list. File order is kept because it
    // is the priority: the first transition that holds is taken.
    std::vector<AnimatorTransition> readTransitions(const json& list, const AnimatorLayer& layer,
                                                    const AnimatorController& c) {
        requireArray(list, "an array of transitions");
        std::vector<AnimatorTransition> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            ctx_.push(i);
            out.push_back(readTransition(list[i], layer, c));
            ctx_.pop();
        }
        return out;
    }

    AnimatorTransition readTransition(const json& j, const AnimatorLayer& layer,
                                      const AnimatorController& c) {
        requireObject(j, "a transition");
        checkKeys(j, {"to", "conditions", "exitTime"}, "a transition");
        AnimatorTransition t;
        const json* to = member(j, "to");
        if (!to) ctx_.fail("a transition needs a target state \"to\"");
        ctx_.push("to");
        t.target = stateRef(*to, layer);
        ctx_.pop();
        if (const json* e = member(j, "exitTime")) {
            ctx_.push("exitTime");
            // Uses the codec directly instead of field(), so that the location still points at
            // "exitTime" when the range check fails.
            Codec<float>::load(t.exitTime, *e, ctx_);
            if (t.exitTime < 0.0f) ctx_.fail("the exit time must be 0 or more");
            // A separate flag is needed because 0 is a valid exit time and could not also mean
            // that there is none.
            t.hasExitTime = true;
            ctx_.pop();
        }
        if (const json* conds = member(j, "conditions")) {
            ctx_.push("conditions");
            requireArray(*conds, "an array of conditions");
            for (std::size_t i = 0; i < conds->size(); ++i) {
                ctx_.push(i);
                t.conditions.push_back(readCondition((*conds)[i], c));
                ctx_.pop();
            }
            ctx_.pop();
        }
        // An empty condition list holds trivially, so without an exit time such a transition would
        // be taken whenever it is evaluated. An empty "conditions" array is accepted as long as
        // "exitTime" is present.
        if (t.conditions.empty() && !t.hasExitTime)
            ctx_.fail("a transition needs at least one condition or an \"exitTime\"");
        return t;
    }

    AnimatorCondition readCondition(const json& j, const AnimatorController& c) {
        requireObject(j, "a condition");
        checkKeys(j, {"parameter", "is", "greater", "less"}, "a condition");
        AnimatorCondition cond;
        const json* p = member(j, "parameter");
        if (!p) ctx_.fail("a condition needs a \"parameter\"");
        ctx_.push("parameter");
        cond.parameter = parameterRef(*p, c);
        ctx_.pop();
        // The parameter's type decides which comparison keys are legal, so the parameter has to be
        // resolved first.
        const AnimatorParameter& param = c.parameters[static_cast<std::size_t>(cond.parameter)];
        const json* is = member(j, "is");
        const json* greater = member(j, "greater");
        const json* less = member(j, "less");
        if (param.type == AnimatorParameterType::boolean) {
            if (!is || greater || less)
                ctx_.fail("a condition on the bool parameter " + inQuotes(param.name) +
                          " needs exactly \"is\": true or false");
            bool b = false;
            field(j, "is", b);
            cond.kind = b ? AnimatorConditionKind::isTrue : AnimatorConditionKind::isFalse;
        } else {
            // The two null tests are equal when both keys or neither are present, so this line
            // refuses {"greater": 1, "less": 5} as well as a condition with no comparison. A range
            // is written as two conditions on the same parameter.
            if (is || (greater != nullptr) == (less != nullptr))
                ctx_.fail("a condition on the float parameter " + inQuotes(param.name) +
                          " needs exactly one of \"greater\" or \"less\"");
            if (greater) {
                cond.kind = AnimatorConditionKind::greater;
                field(j, "greater", cond.threshold);
            } else {
                cond.kind = AnimatorConditionKind::less;
                field(j, "less", cond.threshold);
            }
        }
        return cond;
    }

    AnimationClip readClip(const json& j) {
        requireObject(j, "a clip");
        checkKeys(j, {"length", "loop", "events", "tracks"}, "a clip");
        AnimationClip clip;
        if (!member(j, "length")) ctx_.fail("a clip needs a \"length\" in seconds");
        field(j, "length", clip.length);
        field(j, "loop", clip.loop);
        // field() has already popped this key, so it is pushed again to make both range errors
        // point at the length.
        ctx_.push("length");
        if (clip.length < 0.0f) ctx_.fail("the length must be 0 or more seconds");
        // A looping clip wraps by its length, and a length of 0 would leave no cycle to wrap. A
        // clip that does not loop may have length 0; its events and keys can then only lie at time
        // 0.
        if (clip.loop && clip.length <= 0.0f) ctx_.fail("a looping clip needs a length above 0");
        ctx_.pop();
        if (const json* events = member(j, "events")) {
            ctx_.push("events");
            requireArray(*events, "an array of events");
            for (std::size_t i = 0; i < events->size(); ++i) {
                ctx_.push(i);
                clip.events.push_back(readEvent((*events)[i], clip.length));
                ctx_.pop();
            }
            ctx_.pop();
            // Events may be listed in any order and are sorted by time here. The stable sort keeps
            // file order among events at the same time: A at 0.5, B at 0.2 and C at 0.5 become B,
            // A, C.
            std::stable_sort(
                clip.events.begin(), clip.events.end(),
                [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
        }
        if (const json* tracks = member(j, "tracks")) {
            ctx_.push("tracks");
            requireArray(*tracks, "an array of property tracks");
            for (std::size_t i = 0; i < tracks->size(); ++i) {
                ctx_.push(i);
                clip.tracks.push_back(readTrack((*tracks)[i], clip.length));
                ctx_.pop();
            }
            ctx_.pop();
        }
        return clip;
    }

    // Shared by events and track keys. Both ends are inclusive, and time and length go through the
    // same float conversion, so an event written at 0.1 in a clip of length 0.1 is accepted. The
    // clip's length must be read before this is called.
    float clipTime(const json& j, float length) {
        const json* t = member(j, "time");
        if (!t) ctx_.fail("needs a \"time\" in seconds");
        ctx_.push("time");
        float time = 0.0f;
        Codec<float>::load(time, *t, ctx_);
        if (time < 0.0f || time > length)
            ctx_.fail("the time must lie within the clip (0 to " + std::to_string(length) + " s)");
        ctx_.pop();
        return time;
    }

    AnimationEvent readEvent(const json& j, float length) {
        requireObject(j, "an event");
        checkKeys(j, {"time", "call", "argument"}, "an event");
        AnimationEvent e;
        e.time = clipTime(j, length);
        const json* call = member(j, "call");
        if (!call) ctx_.fail("an event needs the name of the operation to \"call\"");
        ctx_.push("call");
        Codec<std::string>::load(e.call, *call, ctx_);
        if (e.call.empty()) ctx_.fail("the operation name must not be empty");
        ctx_.pop();
        if (member(j, "argument")) {
            field(j, "argument", e.argument);
            // Records that an argument was written, so that an explicit 0 differs from no
            // argument.
            e.hasArgument = true;
        }
        return e;
    }

    PropertyTrack readTrack(const json& j, float length) {
        requireObject(j, "a property track");
        checkKeys(j, {"target", "property", "keys"}, "a property track");
        PropertyTrack track;
        const json* target = member(j, "target");
        if (!target) ctx_.fail("a property track needs a \"target\" child path such as \"Flash\"");
        ctx_.push("target");
        std::string path;
        Codec<std::string>::load(path, *target, ctx_);
        // The empty test comes first because front() and back() need at least one character.
        // "Gun/Flash" passes, while "/Gun", "Gun/", "Gun//Flash" and "Gun#2" are refused; the
        // schema's pattern expresses the same rule.
        if (path.empty() || path.front() == '/' || path.back() == '/' ||
            path.find("//") != std::string::npos || path.find('#') != std::string::npos)
            ctx_.fail("expected a child path below the animator's object, such as \"Gun/Flash\"");
        ctx_.pop();
        auto found = std::find(targets_.begin(), targets_.end(), path);
        // When the path is new, `found` is the end, so the difference equals the current size,
        // which is the index the push below gives it. With only "Flash" known, "Gun/Flash" gets 1
        // and a later "Flash" gets 0 again. The index must be taken before the push, which may
        // invalidate the iterator.
        track.target = static_cast<int>(found - targets_.begin());
        if (found == targets_.end()) targets_.push_back(std::move(path));

        const json* property = member(j, "property");
        if (!property) ctx_.fail("a property track needs a \"property\"");
        ctx_.push("property");
        if (*property == "active") {
            track.property = TrackProperty::active;
        } else if (*property == "position") {
            track.property = TrackProperty::position;
        } else if (*property == "rotation") {
            track.property = TrackProperty::rotation;
        } else if (*property == "scale") {
            track.property = TrackProperty::scale;
        } else {
            ctx_.fail("expected one of \"active\", \"position\", \"rotation\", \"scale\"");
        }
        ctx_.pop();

        // The keys are read after the property because the property decides which type their
        // values have.
        const json* keys = member(j, "keys");
        if (!keys) ctx_.fail("a property track needs \"keys\"");
        ctx_.push("keys");
        requireArray(*keys, "an array of keys");
        if (keys->empty()) ctx_.fail("a property track needs at least one key");
        for (std::size_t i = 0; i < keys->size(); ++i) {
            ctx_.push(i);
            const json& k = (*keys)[i];
            requireObject(k, "a key");
            checkKeys(k, {"time", "value"}, "a key");
            TrackKey key;
            key.time = clipTime(k, length);
            // Keys are not sorted as events are; a wrong order is an error. Equal times are
            // allowed, so times 0, 0.2, 0.2 pass and 0, 0.2, 0.1 fail at the third key. clipTime()
            // has popped "time", so it is pushed again for the message.
            if (!track.keys.empty() && key.time < track.keys.back().time) {
                ctx_.push("time");
                ctx_.fail("key times must not decrease");
            }
            const json* value = member(k, "value");
            if (!value) ctx_.fail("a key needs a \"value\"");
            ctx_.push("value");
            // An on/off value travels in the x component as 1 or 0, so that every track can use
            // the same key type. Other properties need a full vector.
            if (track.property == TrackProperty::active) {
                bool b = false;
                Codec<bool>::load(b, *value, ctx_);
                key.value.x = b ? 1.0f : 0.0f;
            } else {
                Codec<Vec3>::load(key.value, *value, ctx_);
            }
            ctx_.pop();
            track.keys.push_back(key);
            ctx_.pop();
        }
        ctx_.pop();
        return track;
    }

    LoadContext& ctx_;
    std::vector<std::string> targets_;  // distinct track targets, in first-use order
};

// Escapes a key for use in a JSON Pointer, where '/' separates the parts and '~' starts an escape.
// Working through the characters once keeps the '~' of an escape from being escaped again: "a/b~c"
// becomes "a~1b~0c".
std::string escapePointer(std::string_view key) {
    std::string out;
    for (char ch : key) {
        if (ch == '~') {
            out += "~0";
        } else if (ch == '/') {
            out += "~1";
        } else {
            out += ch;
        }
    }
    return out;
}

// Error locations inside a controller document read on its own (a file).
class DocumentContext final : public LoadContext {
  public:
    explicit DocumentContext(std::string display) : display_(std::move(display)) {}

    [[noreturn]] void fail(const std::string& what) const override {
        // Joins the stacked parts into a pointer, giving messages such as "gun.json:
        // /layers/0/states/2/name: the name must not be empty". An empty stack, meaning the
        // document itself, is shown as "/".
        std::string p;
        for (const auto& s : path_)
            p += s;
        throw LoadError(display_ + ": " + (p.empty() ? "/" : p) + ": " + what);
    }
    // The separator is stored with each part, so fail() only has to concatenate and pop() removes
    // exactly one level.
    void push(std::string_view key) override { path_.push_back("/" + escapePointer(key)); }
    void push(std::size_t index) override { path_.push_back("/" + std::to_string(index)); }
    void pop() override { path_.pop_back(); }
    // The operations from here on other than displayName() belong to the load context's interface
    // but have no meaning inside a controller file, so they fail with the current location.
    void requestObject(std::string, std::function<void(Object*)>) override {
        fail("a controller holds no object references");
    }
    void requestComponent(std::string, const std::type_info&,
                          std::function<bool(Component*)>) override {
        fail("a controller holds no component references");
    }
    std::filesystem::path resolveFile(const std::string&, std::string_view) override {
        fail("a controller names no other files");
    }
    std::string displayName(const std::filesystem::path& file) const override {
        return file.string();
    }
    AssetCache& assets() override { fail("a controller uses no shared assets"); }

  private:
    std::string display_;
    std::vector<std::string> path_;
};

}  // namespace

// For a controller inside a larger document: it keeps the caller's context, so error locations
// continue from where the caller stands.
std::shared_ptr<const AnimatorController> readAnimatorController(const json& doc,
                                                                 LoadContext& ctx) {
    return ControllerReader(ctx).read(doc);
}

// For a document of its own: locations start at its root and messages begin with `displayName`.
// The context lives only for this call, and the returned controller holds no reference to it.
std::shared_ptr<const AnimatorController> parseAnimatorController(const json& doc,
                                                                  const std::string& displayName) {
    DocumentContext ctx(displayName);
    return ControllerReader(ctx).read(doc);
}

void Codec<AnimatorControllerAsset>::load(AnimatorControllerAsset& out, const json& v,
                                          LoadContext& ctx) {
    // Null clears both the controller and its source, which leaves the animator without a
    // controller.
    if (v.is_null()) {
        out = {};
        return;
    }
    if (v.is_object()) {
        // Reading comes before the assignments here and in the file case, so a failed load leaves
        // `out` as it was.
        out.data = readAnimatorController(v, ctx);
        out.source = v;
        return;
    }
    if (!v.is_string())
        ctx.fail(
            "expected an animator controller: a JSON object or a file such as "
            "\"animators/gun.json\"");
    std::filesystem::path file = ctx.resolveFile(v.get<std::string>(), ".json");
    std::string display = ctx.displayName(file);
    try {
        // Only the parsed JSON is cached. Each load builds its own controller from it, so two
        // animators naming the same file share the document but not the controller object.
        const json* doc = ctx.assets().json(file);
        if (!doc) {
            ctx.assets().storeJson(file, readJsonFile(file, display));
            doc = ctx.assets().json(file);
        }
        out.data = parseAnimatorController(*doc, display);
    } catch (const LoadError& e) {
        // Reports the failure again through the outer context, so the message names both the place
        // that refers to the file and the place inside it. Errors from resolveFile() arise before
        // the try block and are not wrapped.
        ctx.fail(std::string("in ") + e.what());
    }
    // The source stays the file name as written, not the content of the file.
    out.source = v;
}

namespace {

using ordered_json = nlohmann::ordered_json;

// An object schema with these properties and no others.
ordered_json closedObject(ordered_json properties, ordered_json required) {
    // In these nested braces, nlohmann's JSON library makes an object of a list whose elements are
    // all pairs starting with a string, and an array of any other list. Adding or removing a brace
    // level can therefore change the kind of value without a compile error.
    ordered_json o = {{"type", "object"}};
    if (!required.empty()) o["required"] = std::move(required);
    o["properties"] = std::move(properties);
    // The counterpart of checkKeys(): a key missing from `properties` is refused by the schema
    // too.
    o["additionalProperties"] = false;
    return o;
}

ordered_json arrayOf(ordered_json items, int minItems = 0) {
    ordered_json a = {{"type", "array"}, {"items", std::move(items)}};
    if (minItems > 0) a["minItems"] = minItems;
    return a;
}

// These constants are built during static initialization, so the schema functions using them must
// not be called before that has finished.
const ordered_json kName = {{"type", "string"}, {"minLength", 1}};
const ordered_json kSeconds = {{"type", "number"}, {"minimum", 0}};

ordered_json transitionSchema() {
    ordered_json condition =
        closedObject({{"parameter", {{"type", "string"}}},
                      {"is", {{"type", "boolean"}, {"description", "for a bool parameter"}}},
                      {"greater", {{"type", "number"}, {"description", "for a float parameter"}}},
                      {"less", {{"type", "number"}, {"description", "for a float parameter"}}}},
                     ordered_json::array({"parameter"}));
    // Exactly one comparison key may be present: a condition with both "greater" and "less"
    // matches two branches and is refused. Whether the key suits the parameter's type needs the
    // parameter list, so only the reader checks it.
    condition["oneOf"] = {{{"required", ordered_json::array({"is"})}},
                          {{"required", ordered_json::array({"greater"})}},
                          {{"required", ordered_json::array({"less"})}}};
    ordered_json t = closedObject({{"to", {{"type", "string"}, {"description", "a state name"}}},
                                   {"conditions", arrayOf(condition)},
                                   {"exitTime", kSeconds}},
                                  ordered_json::array({"to"}));
    // Mirrors the reader's rule that a transition needs an exit time or at least one condition. An
    // empty "conditions" array fails both branches unless "exitTime" is there as well.
    t["anyOf"] = {{{"required", ordered_json::array({"exitTime"})}},
                  {{"required", ordered_json::array({"conditions"})},
                   {"properties", {{"conditions", {{"minItems", 1}}}}}}};
    return t;
}

ordered_json clipSchema() {
    ordered_json event = closedObject(
        {{"time", kSeconds},
         {"call", {{"type", "string"}, {"minLength", 1}, {"description", "a public operation"}}},
         {"argument", {{"type", "number"}}}},
        {"time", "call"});
    // The value may be a boolean or three numbers; the item limits apply only to arrays, so a
    // boolean passes them. The track schema below narrows the choice by property.
    ordered_json key = closedObject({{"time", kSeconds},
                                     {"value",
                                      {{"type", {"boolean", "array"}},
                                       {"items", {{"type", "number"}}},
                                       {"minItems", 3},
                                       {"maxItems", 3}}}},
                                    {"time", "value"});
    ordered_json track = closedObject(
        {{"target",
          {{"type", "string"},
           {"pattern", "^[^/#]+(/[^/#]+)*$"},
           {"description", "a child path below the animator's object, such as \"Gun/Flash\""}}},
         {"property", {{"enum", {"active", "position", "rotation", "scale"}}}},
         {"keys", arrayOf(key, 1)}},
        {"target", "property", "keys"});
    // Ties the key values to the property: "active" takes booleans, and the other properties take
    // arrays. That times lie within the clip and do not decrease is left to the reader.
    track["if"] = {{"properties", {{"property", {{"const", "active"}}}}}};
    track["then"] = {
        {"properties",
         {{"keys", {{"items", {{"properties", {{"value", {{"type", "boolean"}}}}}}}}}}}};
    track["else"] = {{"properties",
                      {{"keys", {{"items", {{"properties", {{"value", {{"type", "array"}}}}}}}}}}}};
    return closedObject({{"length", kSeconds},
                         {"loop", {{"type", "boolean"}, {"default", false}}},
                         {"events", arrayOf(event)},
                         {"tracks", arrayOf(track)}},
                        ordered_json::array({"length"}));
}

}  // namespace

ordered_json animatorControllerSchema() {
    ordered_json parameter = closedObject({{"name", kName},
                                           {"type", {{"enum", {"bool", "float"}}}},
                                           {"default", {{"type", {"boolean", "number"}}}}},
                                          {"name", "type"});
    // Chooses the type of "default" from "type", as readParameter() does: {"type": "bool",
    // "default": 1} is refused.
    parameter["if"] = {{"properties", {{"type", {{"const", "bool"}}}}}};
    parameter["then"] = {{"properties", {{"default", {{"type", "boolean"}}}}}};
    parameter["else"] = {{"properties", {{"default", {{"type", "number"}}}}}};
    // The default speed in the schema comes from a fresh AnimatorState, the same initial value the
    // reader leaves when "speed" is absent, so the two cannot drift apart.
    AnimatorState defaults;
    ordered_json state = closedObject(
        {{"name", kName},
         {"speed", {{"type", "number"}, {"default", defaults.speed}}},
         {"speedParameter", {{"type", "string"}, {"description", "a float parameter"}}},
         {"clip", clipSchema()},
         {"transitions", arrayOf(transitionSchema())}},
        ordered_json::array({"name"}));
    ordered_json layer = closedObject(
        {{"name", {{"type", "string"}}},
         {"defaultState",
          {{"type", "string"}, {"description", "a state name; the first state when absent"}}},
         {"states", arrayOf(state, 1)},
         {"anyState", arrayOf(transitionSchema())}},
        ordered_json::array({"states"}));
    return closedObject({{"parameters", arrayOf(parameter)}, {"layers", arrayOf(layer, 1)}},
                        ordered_json::array({"layers"}));
}

// Offers the same three forms that load() accepts: a file name, an inline controller or null.
ordered_json Codec<AnimatorControllerAsset>::schema(SchemaBuilder& s) {
    return {{"anyOf",
             {{{"type", "string"}, {"pattern", "\\.json$"}, {"description", "a controller file"}},
              s.define("animatorController", animatorControllerSchema),
              {{"type", "null"}}}}};
}

}  // namespace sawline
