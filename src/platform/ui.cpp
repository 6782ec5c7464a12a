/*
 * Registers the UI components with the registry: the field names scene data uses, their limits,
 * and the operations a button may call by name. Rules that span several fields, or that need a
 * resolved reference, do not fit a per-field limit and sit in the check functions attached to
 * Image, Slider and Button. Each check reports a problem through the scene check context, under
 * the name of the field at fault.
 */
#include "platform/ui.h"

#include <string>

#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"

namespace sawline {

namespace {

// The upper bound depends on another field, so a fixed limit on fillOrigin would not do. With a
// method that has 4 origins, 0 to 3 pass and 4 fails with "within 0..3".
void checkImage(const Image& i, const SceneCheck& ctx) {
    int origins = fillOriginCount(i.fillMethod);
    if (i.fillOrigin < 0 || i.fillOrigin >= origins)
        ctx.fail("fillOrigin",
                 "must be within 0.." + intText(origins - 1) + " for this fillMethod");
}

// Equal limits pass; only a maximum below the minimum is refused.
void checkSlider(const Slider& s, const SceneCheck& ctx) {
    if (s.maxValue() < s.minValue()) ctx.fail("maxValue", "must not be below minValue");
}

// Tests each binding in the order target, operation, argument, since each step uses what the one
// before it found. The code relies on fail not returning: the target and the operation are
// dereferenced right after their null tests.
void checkButton(const Button& b, const SceneCheck& ctx) {
    for (std::size_t i = 0; i < b.onClick.size(); ++i) {
        const ClickBinding& binding = b.onClick[i];
        std::string entry = "binding " + intText(static_cast<int>(i)) + ": ";
        const Component* target = binding.target.get();
        if (!target) ctx.fail("onClick", entry + "its target did not resolve to a component");
        if (target->object().isTemplate())
            ctx.fail("onClick", entry + "the target is in a template, not in the scene");
        const TypeInfo& type = target->type();
        const OpBase* op = type.op(binding.op);
        if (!op) {
            // Lists what the target does offer, so a misspelt name can be corrected from the
            // message alone: two operations A and B give "it has: A, B".
            std::string names;
            for (const std::string& n : type.opNames())
                names += (names.empty() ? "" : ", ") + n;
            ctx.fail("onClick", entry + type.name() + " at " + target->object().path() +
                                    " has no operation \"" + binding.op + "\" (" +
                                    (names.empty() ? "it has none" : "it has: " + names) + ")");
        }
        // Tests whether an argument is present, not its value, so an explicit 0 counts as given.
        if (op->arity() == 1 && !binding.arg)
            ctx.fail("onClick", entry + "\"" + binding.op + "\" takes one number: add \"arg\"");
        if (op->arity() == 0 && binding.arg)
            ctx.fail("onClick", entry + "\"" + binding.op + "\" takes no argument: remove \"arg\"");
    }
}

}  // namespace

// Fields are bound to the data members themselves, private ones included, so loading does not pass
// through setters such as setFillAmount. An operation's name here is the one an onClick entry has
// to use; renaming it breaks scene data that refers to it.
void registerUiComponents(Registry& r) {
    r.add<Canvas>("Canvas").field("referenceResolution", &Canvas::referenceResolution,
                                  {.above = 0});
    r.add<RectTransform>("RectTransform")
        .field("size", &RectTransform::size, {.min = 0})
        .field("pivot", &RectTransform::pivot);
    r.add<UiAnchor>("UiAnchor")
        .field("anchor", &UiAnchor::anchor, {.min = 0, .max = 1})
        .field("stretch", &UiAnchor::stretch);
    r.add<Text>("Text")
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_, {.min = 1})
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold);
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount_, {.min = 0, .max = 1})
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("sprite", &Image::sprite)
        .op("setFillAmount", &Image::setFillAmount)
        .check(&checkImage);
    // The fill link comes last: instantiation copies fields in this order.
    r.add<Slider>("Slider")
        .field("minValue", &Slider::min_)
        .field("maxValue", &Slider::max_)
        .field("value", &Slider::value_)
        .field("wholeNumbers", &Slider::whole_)
        .field("fillImage", &Slider::fill_)
        .op("setValue", &Slider::setValue)
        .op("setMinValue", &Slider::setMinValue)
        .op("setMaxValue", &Slider::setMaxValue)
        .op("setNormalizedValue", &Slider::setNormalizedValue)
        .check(&checkSlider);
    r.add<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .check(&checkButton);
}

}  // namespace sawline
