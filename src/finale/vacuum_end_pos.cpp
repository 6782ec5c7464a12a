/*
 * Runs the gun-unlock meters at the end of the pipe. RaiseMeter fills a meter, and onFrame later
 * compares the current meter with its maximum and calls Unlock, so filling and unlocking are
 * separate steps. gunNumber ties them together as the index into both guns and gunSliders.
 */
#include "finale/vacuum_end_pos.h"

#include "finale/percent_label.h"
#include "platform/ease.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/scheduler.h"
#include "platform/tween.h"
#include "platform/ui_image.h"
#include "platform/ui_slider.h"
#include "platform/ui_text.h"
#include "shooting/breakable_obj.h"

namespace sawline {

namespace {

// Returns null for an index outside the list as well as for an unset entry, so callers can ask for
// gunNumber + 1 without a range test.
Object* entry(const std::vector<Ref<Object>>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size())) return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

void setActive(Object* o, bool active) {
    if (o) o->setActive(active);
}

}  // namespace

void VacuumEndPos::onCreate() {
    // A later VacuumEndPos replaces this one as the shared instance.
    instance = Ref<VacuumEndPos>(this);
    // Arriving pieces are parked beside the pipe.
    if (Object* parking = pipeTransform ? pipeTransform->parent() : nullptr)
        parking->reserveChildren(static_cast<std::size_t>(parking->childCount()) +
                                 countPieces(scene()));
}

void VacuumEndPos::onFrame() {
    setPercentLabel(gunSliderText.get(), fillValue.get());
    setPercentLabel(miniGunSliderText.get(), miniGunFillValue.get());
    Slider* meter = meterAt(gunNumber);
    // At most one level is unlocked per frame, and at the top level a full meter does nothing, as
    // there is no next gun.
    if (meter && meter->value() >= meter->maxValue() && gunNumber <= kTopGunNumber - 1) Unlock();
}

void VacuumEndPos::RaiseMeter(int level) {
    // An active gun meter takes the cube and ends the call, even if it has no Slider; the mini-gun
    // meter is tried only when this one is missing or off.
    if (Object* meter = entry(gunSliders, level); meter && meter->activeSelf()) {
        if (auto* s = meter->get<Slider>()) s->setValue(s->value() + 1.0f);
        return;
    }
    if (Slider* mini = miniGunSlider.get(); mini && mini->object().activeSelf()) {
        mini->setValue(mini->value() + 1.0f);
    }
}

Slider* VacuumEndPos::meterAt(int level) const {
    Object* meter = entry(gunSliders, level);
    return meter ? meter->get<Slider>() : nullptr;
}

// Hides the old gun and meter before gunNumber changes, because both are looked up through it.
void VacuumEndPos::Unlock() {
    Runtime& rt = runtime();
    setActive(levelText.get(), false);
    log().write("Açıldı yeni silah");
    setActive(entry(guns, gunNumber), false);
    if (Object* meter = entry(gunSliders, gunNumber)) {
        meter->setActive(false);
        rt.tweens().scale(*meter, 0.0f, 1.0f);
    }
    setActive(entry(guns, gunNumber + 1), true);
    setActive(entry(gunSliders, gunNumber + 1), true);
    // From here gunNumber names the new gun, so the lookup below grows that one, and the next
    // frame tests the new meter.
    gunNumber += 1;
    setActive(upgradePartical.get(), true);
    if (Object* gun = entry(guns, gunNumber)) {
        rt.tweens().scale(*gun, 1.25f, 0.3f).setEase(Ease::InOutSine);
    }
    // Captures the reference itself rather than this, so hiding the flash does not depend on the
    // component still existing.
    rt.scheduler().delayedCall(0.25f, [flash = upgradePartical] {
        if (flash) flash->setActive(false);
    });
}

}  // namespace sawline
