/*
 * Loads, saves and copies click bindings, runs them when a button is clicked, and finds the button
 * under a screen point. A binding stores its operation as a name, which is looked up in the
 * target's registered type again at each click, so bindings added in code and bindings from scenes
 * take the same path. An operation may change or destroy the very button that is calling it, and
 * the click loop is built around that.
 */
#include "platform/ui_button.h"

#include <typeindex>

#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/ui_canvas.h"

namespace sawline {

namespace {

// Why `arg` does not suit `op`, or empty when it does.
std::string argumentMismatch(const OpBase& op, const std::optional<float>& arg) {
    if (op.arity() == 1 && !arg) return "\"" + op.name() + "\" takes one number: add \"arg\"";
    if (op.arity() == 0 && arg) return "\"" + op.name() + "\" takes no argument: remove \"arg\"";
    return {};
}

}  // namespace

// The operation is read before the target because the target's resolver looks components up by
// out.op. Each push onto the context is paired with a pop once that key has loaded, so errors in
// between are reported under the key.
void Codec<ClickBinding>::load(ClickBinding& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_object())
        ctx.fail("expected a click binding {\"target\": \"/Path#Type\", \"op\": \"Operation\"}");
    for (const auto& [key, value] : v.items()) {
        if (key != "target" && key != "op" && key != "arg") {
            ctx.push(key);
            ctx.fail("unknown key \"" + key + "\" of a click binding (keys: target, op, arg)");
        }
    }
    if (!v.contains("op")) ctx.fail("a click binding needs \"op\", the operation to call");
    ctx.push("op");
    Codec<std::string>::load(out.op, v["op"], ctx);
    if (out.op.empty()) ctx.fail("expected the name of an operation");
    ctx.pop();
    if (v.contains("arg")) {
        ctx.push("arg");
        float arg = 0.0f;
        Codec<float>::load(arg, v["arg"], ctx);
        out.arg = arg;
        ctx.pop();
    }
    if (!v.contains("target")) ctx.fail("a click binding needs \"target\", a component reference");
    ctx.push("target");
    const nlohmann::json& target = v["target"];
    if (!target.is_string()) ctx.fail("expected a component reference \"/Path/To/Object#Type\"");
    std::string text = target.get<std::string>();
    // Has to be worked out before the text is moved into the request below.
    bool typed = text.find('#') != std::string::npos;
    // Asks for the base type, so a component of any type is accepted. The resolver holds `out` by
    // reference: the binding must stay at its address until the request has been resolved.
    ctx.requestComponent(std::move(text), typeid(Component), [&out, typed](Component* c) {
        if (!typed) {
            // A plain object path: the first component that has the operation, else the first
            // component (the check then reports the missing operation).
            for (const auto& candidate : c->object().components()) {
                if (candidate->alive() && candidate->type().op(out.op)) {
                    out.target = Ref<Component>(candidate.get());
                    return true;
                }
            }
        }
        out.target = Ref<Component>(c);
        return true;
    });
    ctx.pop();
}

// Mirrors what load accepts: no other keys, a non-empty operation and a target that is a string.
// Change the two together.
nlohmann::ordered_json Codec<ClickBinding>::schema(SchemaBuilder& s) {
    nlohmann::ordered_json target = componentRefSchema(s, typeid(Component));
    target["type"] = "string";
    return {{"type", "object"},
            {"required", {"target", "op"}},
            {"properties",
             {{"target", target},
              {"op", {{"type", "string"}, {"minLength", 1}, {"description", "a public operation"}}},
              {"arg", {{"type", "number"}, {"description", "for an operation taking a number"}}}}},
            {"additionalProperties", false}};
}

nlohmann::json Codec<ClickBinding>::dump(const ClickBinding& v) {
    nlohmann::json j = {{"target", dumpComponentRef(v.target.get())}, {"op", v.op}};
    // Left out when unset, so that loading the result again gives no argument rather than 0.
    if (v.arg) j["arg"] = Codec<float>::dump(*v.arg);
    return j;
}

// The target goes through the clone map instead of being copied as it is, so the map decides which
// component the copied button calls.
void Codec<ClickBinding>::copy(ClickBinding& dst, const ClickBinding& src, const CloneMap& map) {
    dst.target = Ref<Component>(map.map(src.target.get()));
    dst.op = src.op;
    dst.arg = src.arg;
}

// The button's state is tested once, at the start: an operation that disables the button does not
// stop the bindings after it. The result tells that the press was taken, and is true even if every
// binding was skipped.
bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    // Lets the loop notice that an operation destroyed this button.
    Ref<Button> self(this);
    const Registry& registry = runtime().registry();
    // Goes by index and reads the size anew each time, because an operation may append to onClick
    // and move its storage. Bindings added that way run in the same click.
    for (std::size_t i = 0; i < onClick.size(); ++i) {
        // Copied: an operation may add bindings or destroy this button.
        Component* target = onClick[i].target.get();
        std::optional<float> arg = onClick[i].arg;
        auto skip = [&](const std::string& why) {
            log().write("Button " + object().path() + ": onClick " + intText(static_cast<int>(i)) +
                        " skipped: " + why);
        };
        if (!target) {
            skip("its target is gone");
            continue;
        }
        // Looks up the target's runtime type, as the reference itself only says Component.
        const TypeInfo* type = registry.find(std::type_index(typeid(*target)));
        const OpBase* op = type ? type->op(onClick[i].op) : nullptr;
        if (!op) {
            skip("its target has no operation \"" + onClick[i].op + "\"");
            continue;
        }
        if (std::string problem = argumentMismatch(*op, arg); !problem.empty()) {
            skip(problem);
            continue;
        }
        float value = arg.value_or(0.0f);
        // The span is as long as the arity: empty for 0, just `value` for 1. The fallback 0 above
        // is therefore never passed on. An arity above 1 would read past `value`.
        op->invoke(*target, std::span<const float>(&value, static_cast<std::size_t>(op->arity())));
        // Comes before the loop condition touches onClick, which is gone along with the button.
        if (!self) break;
    }
    return true;
}

// Makes the same tests as click does, but up front, and leaves onClick unchanged when one fails.
bool Button::addBinding(Component& target, std::string_view op, std::optional<float> arg) {
    const TypeInfo* type = runtime().registry().find(std::type_index(typeid(target)));
    const OpBase* found = type ? type->op(op) : nullptr;
    std::string problem;
    if (!found) {
        problem = (type ? type->name() : std::string("an unregistered type")) +
                  " has no operation \"" + std::string(op) + "\"";
    } else {
        problem = argumentMismatch(*found, arg);
    }
    if (!problem.empty()) {
        log().write("Button " + object().path() + ": binding not added: " + problem);
        return false;
    }
    onClick.push_back(ClickBinding{Ref<Component>(&target), std::string(op), arg});
    return true;
}

namespace {

// Visits an object before its children and lets each later match overwrite `hit`, so a button
// inside another one's rectangle wins over it. An inactive object cuts off its whole subtree.
// Children are visited even when the point is outside their parent's rectangle, as they may reach
// beyond it.
void collectHit(const Object& o, Vec2 p, bool underCanvas, Button*& hit) {
    if (!o.alive() || !o.activeInHierarchy()) return;
    // The nearest canvas decides: a disabled one switches off the buttons below it until an
    // enabled canvas further down switches them on again. The flag is passed by value, so siblings
    // are not affected.
    if (const auto* canvas = o.get<Canvas>()) underCanvas = canvas->enabled();
    if (underCanvas) {
        for (const auto& c : o.components()) {
            auto* button = dynamic_cast<Button*>(c.get());
            if (button && button->alive() && button->isActiveAndEnabled() &&
                screenRect(o).contains(p)) {
                hit = button;
                break;
            }
        }
    }
    for (const Object* child : o.children())
        collectHit(*child, p, underCanvas, hit);
}

}  // namespace

// Starts outside any canvas, so a button with no canvas on itself or above it cannot be hit. Every
// root is searched, since a later one may cover an earlier hit.
Button* buttonAt(const Scene& scene, Vec2 screenPoint) {
    Button* hit = nullptr;
    for (const Object* root : scene.roots())
        collectHit(*root, screenPoint, false, hit);
    return hit;
}

}  // namespace sawline
