#include "stack/stack.h"

#include <algorithm>
#include <string>

#include "flow/progress_keys.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/rigidbody.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "platform/transform.h"
#include "platform/tween.h"

namespace sawline {

namespace {

// Tags of carried items: "none" once collected; scene data may retag an item "inDoor" and it
// keeps following. Any other tag takes an item out of the line.
bool follows(const Object& item) {
    return item.compareTag("none") || item.compareTag("inDoor");
}

std::string quoted(const Object& o) {
    return "\"" + o.path() + "\"";
}

}  // namespace

void Stack::onCreate() {
    instance = Ref<Stack>(this);
}

void Stack::onBegin() {
    rigidbody_ = Ref<Rigidbody>(object().get<Rigidbody>());
    audio = Ref<AudioSource>(object().get<AudioSource>());
    money = store().getInt(keys::kStackMoney, money);
}

Object* Stack::body() const {
    return body_.get();
}

Rigidbody* Stack::rigidbody() const {
    return rigidbody_.get();
}

void Stack::onFrame() {
    const float dt = clock().deltaTime();
    transform().translate(kForward * (kForwardSpeed * dt));
    if (childArray.size() >= 2 && !isFinish && !isCrashMan) placePlayer();
    positionHistory.insert(positionHistory.begin(), transform().position());
    if (!isFinish) followLine(dt);
    trimHistory();
}

// The character takes the sideways place of the next-to-last item: the newest one is still
// swinging into the line.
void Stack::placePlayer() {
    Object* p = player.get();
    Object* item = childArray[childArray.size() - 2].get();
    if (!p || !item) return;
    Vec3 local = p->transform().localPosition();
    local.x = item->transform().localPosition().x;
    p->transform().setLocalPosition(local);
}

// The k-th following item eases toward where the stack was k frames ago. Slot k + 1 behind the
// stack along z goes to the k-th entry of the list: the item itself unless earlier items were
// passed over, and then an item that left the line is drawn back into it.
void Stack::followLine(float deltaTime) {
    const Vec3 self = transform().position();
    // A long frame must not throw an item past its target.
    const float ease = std::min(rotationSpeed * deltaTime, 1.0f);
    const std::size_t last = positionHistory.size() - 1;
    const bool single = childArray.size() == 1;
    std::size_t k = 0;
    for (const Ref<Object>& ref : childArray) {
        Object* item = ref.get();
        if (!item || !follows(*item)) continue;
        const Vec3 target = positionHistory[std::min(k, last)];
        item->setParent(&object(), true);
        Vec3 p = item->transform().position();
        p += (target - p) * ease;
        item->transform().setPosition(p);
        const float slot = static_cast<float>(k + 1);
        if (Object* slotted = childArray[k].get()) {
            slotted->setParent(&object(), true);
            slotted->transform().setPosition(
                single ? Vec3(p.x, p.y, self.z + kSingleItemSpacing * slot)
                       : Vec3(p.x, self.y, self.z + followValue * slot));
        }
        ++k;
    }
}

// Only the first childArray.size() entries are ever read. The spare entries keep the reads
// exact when up to kHistorySpare + 1 items join in a single frame; older ones are dropped, so
// the history stays as long as the line and stops growing with the run.
void Stack::trimHistory() {
    const std::size_t keep = childArray.size() + kHistorySpare;
    if (positionHistory.size() > keep) positionHistory.resize(keep);
}

void Stack::onContactEnter(Object& other) {
    if (!other.compareTag("cube")) return;
    other.setTag("none");
    test = true;
    ++childArrayValue;
    ++arrayNumber;
    ComeOnFunction();
    other.setParent(&object(), true);
    childArray.emplace_back(&other);
    other.transform().setEulerAngles({270.0f, 0.0f, 0.0f});
}

void Stack::ComeOnFunction() {
    Object& self = object();
    if (self.childCount() == 0) return;
    body_ = Ref<Object>(self.child(self.childCount() - 1));
    body_->setParent(&self, true);
    log().write("eKLEDİM");
}

void Stack::FinishControl() {
    if (isFinish) startRoutine(FinishRoutine());
}

void Stack::HoleControl() {
    startRoutine(Wait());
}

Routine Stack::FinishRoutine() {
    const std::size_t items = childArray.size();
    if (finishPositions.size() < items) {
        log().write("Stack " + quoted(object()) + ": " + std::to_string(items) + " items but " +
                    std::to_string(finishPositions.size()) +
                    " finish positions; the finish stops at the first item without one");
    }
    TweenSystem& tweens = runtime().tweens();
    for (std::size_t k = items; k > 0; --k) {
        // The hole routine may have shortened the line meanwhile.
        if (k > childArray.size()) k = childArray.size();
        if (k == 0) break;
        Ref<Object> item = childArray[k - 1];
        if (!item) continue;
        item->setTag(kUntagged);
        tweens.rotate(*item, Vec3{0.0f}, 1.0f);
        tweens.moveY(*item, item->transform().position().y + 0.2f, 0.2f);
        co_await wait(0.3f);
        Object* spot = k - 1 < finishPositions.size() ? finishPositions[k - 1].get() : nullptr;
        if (!spot) co_return;
        if (!item) continue;
        tweens.move(*item, spot->transform().position(), 1.0f);
        --childArrayValue;
    }
}

Routine Stack::Wait() {
    while (sortNumber > 1) {
        if (holeInNumber < 0 || static_cast<std::size_t>(holeInNumber) >= childArray.size()) {
            co_return;
        }
        const auto at = childArray.begin() + holeInNumber;
        if (Object* item = at->get()) {
            const Vec3 drop = item->transform().position() + Vec3{0.0f, 0.0f, 2.0f};
            Object* copy = scene().instantiate(*item, drop, fromEuler({90.0f, 0.0f, 0.0f}));
            insObjects.emplace_back(copy);
            auto* body = copy->get<Rigidbody>();
            auto* capsule = copy->get<CapsuleCollider>();
            if (body) {
                body->setUseGravity(true);
                body->setMass(1.0f);
            }
            if (capsule) capsule->setTrigger(false);
            if (body) body->addImpulse({0.0f, -10.0f, 0.0f});
            if (!body || !capsule) {
                log().write("Stack " + quoted(object()) + ": item " + quoted(*item) +
                            " needs a Rigidbody and a CapsuleCollider to fall into the hole");
            }
            copy->setParent(nullptr, true);
            item->setParent(nullptr, true);
            item->setActive(false);
        }
        childArray.erase(at);
        --childArrayValue;
        --sortNumber;
        ++holeInNumber;
        co_await wait(0.015f);
    }
}

}  // namespace sawline
