#pragma once
// A pressable UI element that calls bound operations, and the hit test that finds it.
//
// Scene data binds a button to public operations of components, called in order on a click:
//   "onClick": [{"target": "/Managers#GameController", "op": "BuyFireRateFunction"},
//               {"target": "/UI/Shop#ShopPanel", "op": "SetTab", "arg": 2}]
// "target" names a component ("/Path#Type"); a plain object path ("/Managers") binds to the
// first component of that object that has the operation. An operation the target's type does
// not have, or a missing or extra "arg", is a load error naming the binding.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clickable.h"
#include "platform/codec.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Scene;

struct ClickBinding {
    Ref<Component> target;
    std::string op;
    std::optional<float> arg;  // for operations taking one number
};

template <>
struct Codec<ClickBinding> {
    static std::string_view name() { return "a click binding {\"target\", \"op\", \"arg\"}"; }
    static void load(ClickBinding& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const ClickBinding& v);
    static void copy(ClickBinding& dst, const ClickBinding& src, const CloneMap& map);
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

class Button : public Clickable {
  public:
    bool interactable = true;
    std::vector<ClickBinding> onClick;

    // Calls every binding in order when the button is interactable, active and enabled;
    // otherwise ignores the press and returns false. A binding whose target is gone (or, when
    // added in code, does not fit it) is skipped with a log line. A binding that destroys the
    // button ends the click there.
    bool click() override;

    // Adds a binding in code. Returns false (with a log line) when the target's type has no
    // operation `op` or the argument does not match it.
    bool addBinding(Component& target, std::string_view op, std::optional<float> arg = {});
};

// The button a press at `screenPoint` (screen pixels, origin bottom-left) lands on: among the
// active and enabled buttons under an active canvas whose screen rectangle holds the point, the
// one drawn last (latest in hierarchy order, depth first). A button that is not interactable
// still takes the press (and ignores it), as it covers what is behind it. Null when none.
Button* buttonAt(const Scene& scene, Vec2 screenPoint);

}  // namespace sawline
