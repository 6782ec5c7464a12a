#pragma once
// The end of the vacuum pipe, where the knocked-off cubes arrive. Keeps the gun-unlock meters:
// each arriving cube adds one to the current gun's meter (the cube does the adding); when that
// meter is full the next gun model and meter take over and a short flash plays. The current
// gun level also picks the muzzle the station gun fires from. Progress lives in the scene only.

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class Slider;
class Text;
class Image;

class VacuumEndPos : public Component {
  public:
    static constexpr int kTopGunNumber = 4;

    Ref<Object> pipeTransform;  // parking point of arriving cubes
    static inline Ref<VacuumEndPos> instance;
    Ref<Object> pipeObj;          // the pipe, with an Animator ("start")
    Ref<Object> gunObjbreakable;  // the station gun whose pool receives the cubes
    Ref<Object> minigunsliderObj;
    std::vector<Ref<Object>> gunSliders;  // one meter per gun level
    std::vector<Ref<Object>> guns;        // one gun model per gun level
    Ref<Slider> miniGunSlider;
    Ref<Text> gunSliderText;
    Ref<Text> miniGunSliderText;
    Ref<Image> fillValue;
    Ref<Image> miniGunFillValue;
    Ref<Object> levelText;
    Ref<Object> normalGun;
    Ref<Object> upgradePartical;
    int gunNumber = 0;

    void onCreate() override;
    void onFrame() override;

    // Adds one arriving cube to the meter of gun level `level`, or to the mini-gun meter while
    // that meter is switched off; with both off the cube fills nothing.
    void RaiseMeter(int level);

  private:
    Slider* meterAt(int level) const;
    void Unlock();
};

}  // namespace sawline
