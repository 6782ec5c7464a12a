/*
 * Keeps a slider's value within its bounds and pushes the normalised result into the linked image.
 * The setters store their input and end in updateFill(), which constrains the value again before
 * the image sees it. A link loaded from scene data takes the same route once its reference
 * resolves.
 */
#include "platform/ui_slider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"
#include "platform/object.h"

namespace sawline {

void Codec<SliderFill>::load(SliderFill& out, const nlohmann::json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out.image = nullptr;
        return;
    }
    if (!v.is_string()) ctx.fail("expected an Image reference \"/Path/To/Object#Image\"");
    ctx.requestComponent(v.get<std::string>(), typeid(Image), [&out](Component* c) {
        auto* image = dynamic_cast<Image*>(c);
        if (!image) return false;
        out.image = Ref<Image>(image);
        // Every field is loaded by the time references resolve.
        if (out.owner) out.owner->updateFill();
        return true;
    });
}

nlohmann::ordered_json Codec<SliderFill>::schema(SchemaBuilder& s) {
    return componentRefSchema(s, typeid(Image));
}

nlohmann::json Codec<SliderFill>::dump(const SliderFill& v) {
    return dumpComponentRef(v.image.get());
}

void Codec<SliderFill>::copy(SliderFill& dst, const SliderFill& src, const CloneMap& map) {
    // Only the image is remapped; `owner` stays as the destination slider set it, or the copy
    // would update the source's fill.
    dst.image = Ref<Image>(static_cast<Image*>(map.map(static_cast<Component*>(src.image.get()))));
}

float Slider::constrain(float v) const {
    // Rounding comes before clamping, so the bounds win: with a maximum of 2.5, 2.7 rounds to 3
    // and ends at 2.5.
    if (whole_) v = std::round(v);
    // std::clamp is undefined when the low bound exceeds the high one, so an empty range is
    // handled apart.
    return max_ > min_ ? std::clamp(v, min_, max_) : min_;
}

float Slider::normalizedValue() const {
    float range = max_ - min_;
    return range > 0.0f ? (value() - min_) / range : 0.0f;
}

bool Slider::rejectNaN(float v, const char* what) const {
    if (!std::isnan(v)) return false;
    log().write("Slider " + object().path() + ": ignored a " + what + " that is not a number");
    return true;
}

void Slider::setValue(float value) {
    if (rejectNaN(value, "value")) return;
    value_ = constrain(value);
    updateFill();
}

void Slider::setMinValue(float value) {
    if (rejectNaN(value, "minimum")) return;
    min_ = value;
    // The old value is not remembered: raising the minimum to 5 turns 3 into 5, and lowering it
    // again leaves 5.
    value_ = constrain(value_);
    updateFill();
}

void Slider::setMaxValue(float value) {
    if (rejectNaN(value, "maximum")) return;
    max_ = value;
    value_ = constrain(value_);
    updateFill();
}

void Slider::setWholeNumbers(bool whole) {
    whole_ = whole;
    value_ = constrain(value_);
    updateFill();
}

void Slider::setNormalizedValue(float t) {
    if (rejectNaN(t, "normalised value")) return;
    // For a range of 10 to 20, 0.25 gives 12.5, which setValue() rounds to 13 when whole numbers
    // are on.
    setValue(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::setFillImage(Image* image) {
    fill_.image = Ref<Image>(image);
    updateFill();
}

void Slider::updateFill() {
    value_ = constrain(value_);
    if (Image* image = fill_.image.get()) image->setFillAmount(normalizedValue());
}

}  // namespace sawline
