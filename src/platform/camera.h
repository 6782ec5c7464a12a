#pragma once
// Cameras: how a camera maps the world to the screen, and the virtual cameras that drive it.
//
// A camera looks along its forward (+z) with its up (+y); a point to its right (+x) lands in
// the right half of the screen. Screen points are pixels from the bottom-left corner of the
// screen (input().screenSize()).
//
// Virtual cameras are shots. Each asks for a pose: its own transform's, or a position kept at
// `followOffset` in a followed object's frame, and a rotation facing a `lookAt` object. Every
// update the camera system picks the live shot among the active and enabled virtual cameras:
// the highest priority wins, and among equal priorities the one activated (enabled, or its
// object activated) most recently. Switching shots is done by activating their objects. The
// main camera is put at the live shot's pose; when the live shot changes it blends there from
// wherever it is, over its CameraBrain's blendTime in real time. With no live shot the main
// camera stays where its own transform puts it.

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Runtime;
class Registry;
class Object;

struct CameraPose {
    Vec3 position{0.0f};
    Quat rotation = identityQuat();
};

struct CameraRay {
    Vec3 origin{0.0f};
    Vec3 direction = kForward;  // unit length
    Vec3 at(float distance) const { return origin + direction * distance; }
};

// A perspective camera. Its pose is its transform's world position and rotation (scale is
// ignored). Out-of-range lens values set in code are kept inside the usable range when used.
class Camera : public Component {
  public:
    static constexpr float kWidestPortrait = 9.0f / 16.0f;
    // Vertical, degrees, for screens of 9:16 and wider; a narrower (taller) screen keeps the
    // width of view a 9:16 screen has, so a tall phone sees the whole road.
    float fieldOfView = 60.0f;
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Vec4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};
    // The camera virtual cameras drive; without one marked, the first enabled camera.
    bool isMain = false;

    void onEnabled() override;
    void onDisabled() override;

    Vec2 screenSize() const;
    float aspect() const;
    // x, y in screen pixels; z the distance in front of the camera along its forward (negative
    // behind it, where x and y come out mirrored: check z > 0 before showing anything there).
    Vec3 worldToScreenPoint(Vec3 world) const;
    // The world point at screen (x, y) and distance z in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // The ray through a screen point, starting on the near plane.
    CameraRay screenPointToRay(Vec2 screen) const;

    // World to camera space, where the camera looks along +z with +x right (left-handed).
    Mat4 viewMatrix() const;
    // Camera space to clip space (depth -1..1, OpenGL's convention); with the view matrix it
    // maps a point to the same screen position as worldToScreenPoint.
    Mat4 projectionMatrix(float aspect) const;
    Mat4 projectionMatrix() const { return projectionMatrix(aspect()); }

  private:
    float verticalFov(float aspectRatio) const;
    float nearPlane() const;
    // Pixels per unit of (offset / depth): half the screen height over tan(fov / 2).
    float focalPixels() const;
};

class VirtualCamera : public Component {
  public:
    int priority = 10;
    Ref<Object> follow;
    // Position offset in the followed object's frame (its rotation, not its scale).
    Vec3 followOffset{0.0f};
    Ref<Object> lookAt;

    void onEnabled() override;
    void onDisabled() override;

    void setPriority(int value) { priority = value; }
    // The pose the shot asks for now. Follow and lookAt targets that are gone are ignored.
    CameraPose pose() const;
};

// Blend settings, on the main camera. A main camera without one blends with the defaults.
class CameraBrain : public Component {
  public:
    static constexpr float kDefaultBlendTime = 1.0f;
    // Seconds of real time a switch between shots takes, eased in and out; 0 cuts.
    float blendTime = kDefaultBlendTime;
};

class CameraSystem {
  public:
    explicit CameraSystem(Runtime& runtime);
    ~CameraSystem();
    CameraSystem(const CameraSystem&) = delete;
    CameraSystem& operator=(const CameraSystem&) = delete;

    // Moves active virtual cameras to their poses and the main camera to the live one's (or
    // along the blend toward it). Called once a frame, after game code and tweens.
    void update();
    // Forgets every camera and any blend (scene unload).
    void clear();

    // The camera marked isMain, else the first enabled camera; null when there is none.
    Camera* mainCamera() const;
    // The virtual camera that wins now (see the rule above); null when none is active.
    VirtualCamera* liveCamera() const;
    bool isBlending() const { return blending_; }
    // Fraction of the blend's time elapsed, 0..1 (1 when not blending).
    float blendProgress() const;

    // Enabled cameras in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }

    // A shake of the picture, for hits: `trauma` (0..1) adds up to at most 1 and wears off over
    // kShakeDecay seconds of real time; the shake is trauma squared times the largest offset.
    // Only the view drawn moves (shakeMatrix): no transform changes, so game code and the
    // screen mapping of the main camera never see it.
    static constexpr float kShakeDecay = 0.45f;
    static constexpr float kShakeOffset = 0.22f;  // world units, sideways and up
    static constexpr float kShakeRoll = 1.2f;     // degrees
    void shake(float trauma);
    float trauma() const { return trauma_; }
    // Camera space to shaken camera space, for the view of this frame (identity at rest).
    Mat4 shakeMatrix() const;

  private:
    friend class Camera;
    friend class VirtualCamera;
    void add(Camera& camera);
    void remove(Camera& camera);
    void add(VirtualCamera& camera);
    void remove(VirtualCamera& camera);

    struct Shot {
        VirtualCamera* camera;
        std::uint64_t activation;  // grows with every activation; later wins ties
    };
    const Shot* liveShot() const;
    float blendDuration(const Camera& main) const;

    Runtime& runtime_;
    std::vector<Camera*> cameras_;
    std::vector<Shot> shots_;
    std::uint64_t activations_ = 0;
    // State of the last update.
    Ref<Camera> driven_;
    std::uint64_t liveActivation_ = 0;  // 0: no shot was live
    bool blending_ = false;
    double elapsed_ = 0.0;
    float duration_ = 0.0f;
    CameraPose from_;
    float trauma_ = 0.0f;
    double shakeTime_ = 0.0;  // real seconds the shake has run, for its wobble
};

}  // namespace sawline
