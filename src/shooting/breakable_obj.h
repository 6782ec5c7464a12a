#pragma once
// One cube of a breakable block. Once a saw knocks it off, it is queued for the side conveyor,
// slides along its lane to the vacuum pipe end, and is stored there as a shot of the station
// gun, filling the gun-unlock meter on the way in. Shot at the station's target, it reveals the
// next hidden piece and pays 2 money.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/tween.h"

namespace sawline {

class Object;
class Scene;
class VacuumEndPos;

class BreakableObj : public Component {
  public:
    static constexpr int kLaneLayer = 6;
    static constexpr int kStoredLayer = 8;

    bool isPlace = false;  // knocked off this frame
    bool isMove = false;   // sliding along the lane
    float minX = -10.0f;   // lane bounds (world x)
    float maxX = -9.0f;
    float minY = 0.0f;
    float maxY = 1.0f;
    bool isFirstState = false;
    int firstStateValue = 0;
    bool isMoveLitte = false;  // placed only a little ahead on the lane
    Ref<Object> openedObj;
    static inline Ref<BreakableObj> instance;

    void onCreate() override;
    void onFrame() override;
    void onContactEnter(Object& other) override;
    void onCollide(Object& other) override;

  private:
    void Slide();
    void Knocked();
    void ArriveAtPipeEnd(Object& pipeEnd);
    void HitTarget(Object& target);
    void LandFirstState(const VacuumEndPos& end);
    void LandLater(const VacuumEndPos& end);

    Tween turn_;           // the lane turn started this frame; replaced by the next frame's
    bool stored_ = false;  // reached the pipe end: a cube is counted and stored once
};

// Breakable pieces in the scene, so that the lists they pass through in play are sized at load.
std::size_t countPieces(const Scene& scene);

}  // namespace sawline
