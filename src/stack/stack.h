#pragma once
// The stack runner: an object that drives forward on its own and collects every "cube" it
// touches into a line of children. The line keeps the stack's height, sits at a fixed spacing
// along z and eases sideways after the stack's past positions, so it snakes behind every
// sideways move. A character keeps to the line's sideways position. At the finish the items
// fly, newest first, to their finish spots; in a hole every second item drops out.

#include <cstddef>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/routine.h"
#include "platform/tween.h"

namespace sawline {

class Object;
class AudioSource;
class Rigidbody;
class VirtualCamera;

class Stack : public Component {
  public:
    // Forward speed in units per second (the `speed` field is not used for this).
    static constexpr float kForwardSpeed = 10.0f;
    // Spacing of the line when it holds a single item.
    static constexpr float kSingleItemSpacing = 2.0f;
    // Past positions kept beyond the line's length; see trimHistory().
    static constexpr std::size_t kHistorySpare = 16;

    // The most recently created stack; the steering controller reads its flags.
    static inline Ref<Stack> instance;
    // Items collected by every stack since the program started; never reset.
    static inline int arrayNumber = 0;
    static inline int value = 0;

    std::vector<Ref<Object>> childArray;
    int childArrayValue = 3;
    // The stack's world position once per frame, newest first.
    std::vector<Vec3> positionHistory;
    float rotationSpeed = 10.0f;
    float followValue = 0.0f;
    Ref<Object> player;
    bool isFinish = false;
    bool isCrashMan = false;
    std::vector<Ref<Object>> finishPositions;
    int sortNumber = 0;
    int holeInNumber = 0;
    std::vector<Ref<Object>> insObjects;
    bool test = false;
    int money = 0;
    Ref<AudioSource> audio;

    // Tuning and scene references kept with the stack; the logic does not read them.
    float speed = 5.0f;
    float bodySpeed = 5.0f;
    float steerSpeed = 180.0f;
    int collectValue = 3;
    Vec3 velocity{0.0f};
    std::vector<Ref<Object>> bodyParts;
    float moveX = 0.0f;
    Vec3 lastPos{0.0f};
    Ref<Rigidbody> rb;
    int childNumber = 0;
    int crashValue = 0;
    bool crashDestroy = false;
    int childArrayListValue = 0;
    Ref<Object> spine;
    float rotationValue = 0.0f;
    bool isCrashHole = false;
    Ref<Object> finishPos;
    Ref<Object> holePos;
    Ref<VirtualCamera> followVirtualCam;
    bool isCase = false;
    bool isSort = false;
    Ref<Object> casePosition;
    Ref<VirtualCamera> finishCam;
    Ease easingMode = kDefaultEase;

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;
    void onContactEnter(Object& other) override;

    // Notes the stack's last child as `body`.
    void ComeOnFunction();
    // Starts sending the items to their finish spots, if the finish has been reached.
    void FinishControl();
    // Starts dropping items into a hole: while sortNumber is above 1, the item at holeInNumber
    // falls out of the line, then the next but one.
    void HoleControl();

    // The child noted by ComeOnFunction, and the rigid body found at onBegin.
    Object* body() const;
    Rigidbody* rigidbody() const;

  private:
    Routine FinishRoutine();
    Routine Wait();
    void placePlayer();
    void followLine(float deltaTime);
    void trimHistory();

    Ref<Object> body_;
    Ref<Rigidbody> rigidbody_;
};

}  // namespace sawline
