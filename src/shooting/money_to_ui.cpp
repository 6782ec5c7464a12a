#include "shooting/money_to_ui.h"

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/tween.h"

namespace sawline {

void MoneyToUI::GoMoneyGo(Vec3 initPos) {
    if (!mainCam || !activeObject || !targetPos) return;
    // The HUD is a screen-space overlay whose world units are pixels: the icon starts at the
    // pickup's screen point (its depth is kept as z, which the overlay does not draw by).
    Vec3 screen = mainCam->worldToScreenPoint(initPos);
    Object* icon = &icons_.take(scene(), *activeObject, targetPos.get());
    icon->transform().setPosition(screen);

    TweenSystem& tweens = runtime().tweens();
    tweens.scale(*icon, 1.7f, 0.2f);
    Ref<Object> flying(icon);
    Ref<MoneyToUI> self(this);
    tweens.localMove(*icon, Vec3(0.0f), 1.7f).setEase(Ease::OutBack).onComplete([flying, self] {
        if (flying) flying->setActive(false);
        if (self) self->PulseCounter();
    });
}

void MoneyToUI::PulseCounter() {
    if (!targetPos) return;
    Ref<MoneyToUI> self(this);
    runtime().tweens().scale(*targetPos, moneyBarScale * 1.6f, 0.15f).onComplete([self] {
        if (self && self->targetPos)
            self->runtime().tweens().scale(*self->targetPos, self->moneyBarScale, 0.1f);
    });
}

}  // namespace sawline
