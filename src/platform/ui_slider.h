#pragma once
// A value between a minimum and a maximum, shown through a fill image.
//
// The value is always inside [minValue, maxValue]: a value set outside is clamped, and moving
// a bound past the value drags the value with it. Each bound is set as given and never moves
// the other: while the maximum is below the minimum the range is empty and the value rests at
// the minimum. The linked fill image's fillAmount always equals normalizedValue(), updated on
// every change and as soon as the scene data resolves.

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/ui_image.h"

namespace sawline {

class Registry;
class Slider;

// A slider's reference to its fill image. The link knows its slider, so loading it updates
// the fill from the slider's loaded values.
struct SliderFill {
    Slider* owner = nullptr;
    Ref<Image> image;
};

template <>
struct Codec<SliderFill> {
    static std::string_view name() { return "an Image reference"; }
    static void load(SliderFill& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const SliderFill& v);
    static void copy(SliderFill& dst, const SliderFill& src, const CloneMap& map);
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

class Slider : public Component {
  public:
    Slider() { fill_.owner = this; }

    void onCreate() override { updateFill(); }

    float value() const { return constrain(value_); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    // (value - min) / (max - min), 0 when the range is empty.
    float normalizedValue() const;

    // Values that are not numbers are ignored (with a log line).
    void setValue(float value);
    void setMinValue(float value);
    void setMaxValue(float value);
    // Rounds the value to whole numbers (half away from zero) from now on.
    void setWholeNumbers(bool whole);
    void setNormalizedValue(float t);

    Image* fillImage() const { return fill_.image.get(); }
    void setFillImage(Image* image);

  private:
    friend void registerUiComponents(Registry& registry);
    friend struct Codec<SliderFill>;

    float constrain(float v) const;
    bool rejectNaN(float v, const char* what) const;
    void updateFill();

    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
    bool whole_ = false;
    SliderFill fill_;
};

}  // namespace sawline
