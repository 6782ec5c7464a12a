#include "platform/ui.h"

#include <string>

#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"

namespace sawline {

namespace {

void checkCanvas(const Canvas& c, const SceneCheck& ctx) {
    if (!(c.referenceResolution.x > 0.0f && c.referenceResolution.y > 0.0f))
        ctx.fail("referenceResolution", "both sides must be above 0");
}

void checkRect(const RectTransform& r, const SceneCheck& ctx) {
    if (r.size.x < 0.0f || r.size.y < 0.0f) ctx.fail("size", "must not be negative");
}

void checkAnchor(const UiAnchor& a, const SceneCheck& ctx) {
    if (!(a.anchor.x >= 0.0f && a.anchor.x <= 1.0f && a.anchor.y >= 0.0f && a.anchor.y <= 1.0f))
        ctx.fail("anchor", "both parts must be within 0..1");
}

void checkText(const Text& t, const SceneCheck& ctx) {
    if (t.fontSize() < 1) ctx.fail("fontSize", "must be at least 1");
}

void checkImage(const Image& i, const SceneCheck& ctx) {
    if (i.fillAmount() < 0.0f || i.fillAmount() > 1.0f)
        ctx.fail("fillAmount", "must be within 0..1");
    int origins = fillOriginCount(i.fillMethod);
    if (i.fillOrigin < 0 || i.fillOrigin >= origins)
        ctx.fail("fillOrigin",
                 "must be within 0.." + intText(origins - 1) + " for this fillMethod");
}

void checkSlider(const Slider& s, const SceneCheck& ctx) {
    if (s.maxValue() < s.minValue()) ctx.fail("maxValue", "must not be below minValue");
}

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
            std::string names;
            for (const std::string& n : type.opNames())
                names += (names.empty() ? "" : ", ") + n;
            ctx.fail("onClick", entry + type.name() + " at " + target->object().path() +
                                    " has no operation \"" + binding.op + "\" (" +
                                    (names.empty() ? "it has none" : "it has: " + names) + ")");
        }
        if (op->arity() == 1 && !binding.arg)
            ctx.fail("onClick", entry + "\"" + binding.op + "\" takes one number: add \"arg\"");
        if (op->arity() == 0 && binding.arg)
            ctx.fail("onClick", entry + "\"" + binding.op + "\" takes no argument: remove \"arg\"");
    }
}

}  // namespace

void registerUiComponents(Registry& r) {
    r.add<Canvas>("Canvas")
        .field("referenceResolution", &Canvas::referenceResolution)
        .check(&checkCanvas);
    r.add<RectTransform>("RectTransform")
        .field("size", &RectTransform::size)
        .field("pivot", &RectTransform::pivot)
        .check(&checkRect);
    r.add<UiAnchor>("UiAnchor")
        .field("anchor", &UiAnchor::anchor)
        .field("stretch", &UiAnchor::stretch)
        .check(&checkAnchor);
    r.add<Text>("Text")
        .field("text", &Text::text_)
        .field("fontSize", &Text::fontSize_)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .check(&checkText);
    r.add<Image>("Image")
        .field("color", &Image::color)
        .field("fillAmount", &Image::fillAmount_)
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
