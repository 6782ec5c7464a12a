#pragma once
// Moves the runner: forward by setting its road follower's speed, sideways by the steering
// value within a working area, optionally turning toward the steering side. The runner's
// contact rules live in the same component.

#include "gates/door_types.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class RoadFollower;
class TouchInput;

class PlayerController : public Component {
  public:
    Ref<RoadFollower> follower;
    float forwardSpeed = 0.0f;
    float horizontalSpeed = 2.0f;
    Ref<Object> playerModel;
    float workingAreaPositive = 0.0f;
    float workingAreaNegative = 0.0f;
    bool finishGame = false;
    Ref<TouchInput> input;
    bool playerRotation = false;
    bool roadRotation = false;
    float rotationLimit = 0.0f;
    Ref<Object> vacuumStart;
    Ref<Object> normalCam;
    Ref<Object> mediumStateCam;
    Ref<Object> finalCam;
    Ref<Object> audioObjects;
    Ref<Object> complatedSound;
    Ref<Object> explosionStarEffect;
    Ref<Object> final;
    doorTypes types = doorTypes::doubleDoor;
    int soHardValue = 0;

    void onEnabled() override;
    void onDisabled() override;
    void onBegin() override;
    void onFrame() override;
    // The runner's contact rules (gates, the station, chests, cash, obstacles, the finish).
    void onContactEnter(Object& other) override;
    void onContactStay(Object& other) override;
    void onContactExit(Object& other) override;

    void OnStart();
    void OnWin();
    void OnLose();

  private:
    void Move();
};

}  // namespace sawline
