/*
 * Maps points between world and screen, and each frame decides which virtual camera drives the
 * main one. Both kinds of camera enter the runtime's CameraSystem when enabled and leave it when
 * disabled. Its update fades the shake, moves the shots that have targets, picks the live shot,
 * then cuts or blends the main camera to that shot's pose. The pixel functions and the projection
 * matrix share verticalFov, which keeps them in agreement. Shake never touches a transform; it
 * exists only in shakeMatrix.
 */
#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/runtime.h"

namespace sawline {

// Camera.

void Camera::onEnabled() {
    runtime().cameras().add(*this);
}
void Camera::onDisabled() {
    // The system holds plain pointers, so each add needs this matching removal.
    runtime().cameras().remove(*this);
}

Vec2 Camera::screenSize() const {
    // At least one pixel each way, so aspect and focalPixels never divide by zero.
    return glm::max(input().screenSize(), Vec2(1.0f));
}

float Camera::aspect() const {
    Vec2 s = screenSize();
    return s.x / s.y;
}

float Camera::verticalFov(float aspectRatio) const {
    float fov = std::clamp(fieldOfView, 0.01f, 179.0f);
    // Written as a negation so that a NaN aspect also takes this exit.
    if (!(aspectRatio > 0.0f) || aspectRatio >= kWidestPortrait) return fov;
    // A screen narrower than 9:16 sees as wide as 9:16 would, and more above and below.
    float half = std::tan(0.5f * degToRad(fov)) * kWidestPortrait / aspectRatio;
    // For a 60 degree field at aspect 0.45, half is 0.577 * 0.5625 / 0.45 = 0.722, which gives
    // about 71.6 degrees.
    return std::min(2.0f * radToDeg(std::atan(half)), 179.0f);
}
float Camera::nearPlane() const {
    return std::max(nearClip, 1e-4f);
}

float Camera::focalPixels() const {
    // On a 1080 x 1920 screen at 60 degrees this is about 1663, so a point 1 unit right at depth
    // 10 lands 166 pixels right of centre.
    return 0.5f * screenSize().y / std::tan(0.5f * degToRad(verticalFov(aspect())));
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    const Transform& t = transform();
    Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
    // A point on the camera plane has no projection; keep the numbers finite.
    float depth = local.z;
    // copysign keeps the side of the plane the point was on.
    if (std::abs(depth) < 1e-6f) depth = std::copysign(1e-6f, depth);
    Vec2 centre = screenSize() * 0.5f;
    float f = focalPixels();
    // z is the real distance, not the adjusted depth, so callers can still test its sign.
    return {centre.x + f * local.x / depth, centre.y + f * local.y / depth, local.z};
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Vec2 centre = screenSize() * 0.5f;
    float f = focalPixels();
    Vec3 local{(screen.x - centre.x) / f * screen.z, (screen.y - centre.y) / f * screen.z,
               screen.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

CameraRay Camera::screenPointToRay(Vec2 screen) const {
    Vec2 centre = screenSize() * 0.5f;
    float f = focalPixels();
    // Direction with unit depth: scaling it by the near distance lands on the near plane.
    Vec3 local{(screen.x - centre.x) / f, (screen.y - centre.y) / f, 1.0f};
    const Transform& t = transform();
    Quat q = t.rotation();
    // The origin uses the unnormalised direction: its depth is exactly the near distance, even for
    // points away from the centre.
    return {t.position() + q * (local * nearPlane()), glm::normalize(q * local)};
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's pose: move the camera to the origin first, then undo its
    // rotation.
    return glm::mat4_cast(glm::inverse(t.rotation())) * glm::translate(Mat4(1.0f), -t.position());
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
    float n = nearPlane();
    // Keeps the depth range from collapsing when farClip is at or before the near plane.
    float f = std::max(farClip, n * 1.001f);
    float a = aspectRatio > 0.0f ? aspectRatio : 1.0f;
    return glm::perspectiveLH_NO(degToRad(verticalFov(a)), a, n, f);
}

// VirtualCamera.

void VirtualCamera::onEnabled() {
    runtime().cameras().add(*this);
}
void VirtualCamera::onDisabled() {
    runtime().cameras().remove(*this);
}

CameraPose VirtualCamera::pose() const {
    const Transform& t = transform();
    CameraPose p{t.position(), t.rotation()};
    // Follow comes before lookAt because the facing direction is measured from the followed
    // position.
    if (const Object* target = follow.get()) {
        const Transform& ft = target->transform();
        p.position = ft.position() + ft.rotation() * followOffset;
    }
    if (const Object* target = lookAt.get()) {
        Vec3 toward = target->transform().position() - p.position;
        // A target at the camera's own position gives no direction, so the transform's rotation
        // stays.
        if (glm::length(toward) > 1e-6f) p.rotation = lookRotation(toward, kUp);
    }
    return p;
}

// CameraSystem.

CameraSystem::CameraSystem(Runtime& runtime) : runtime_(runtime) {
    cameras_.reserve(8);
    shots_.reserve(16);
}
CameraSystem::~CameraSystem() = default;

void CameraSystem::add(Camera& camera) {
    // A repeated add keeps the camera's original place, which matters because order decides the
    // fallback main camera.
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void CameraSystem::remove(Camera& camera) {
    std::erase(cameras_, &camera);
}

void CameraSystem::add(VirtualCamera& camera) {
    remove(camera);
    // Pre-increment makes the first number 1, leaving 0 to mean that no shot was live.
    shots_.push_back(Shot{&camera, ++activations_});
}

void CameraSystem::remove(VirtualCamera& camera) {
    std::erase_if(shots_, [&](const Shot& s) { return s.camera == &camera; });
}

// activations_ keeps counting, so numbers are not reused after a clear. Zeroing liveActivation_
// makes the next shot a cut.
void CameraSystem::clear() {
    cameras_.clear();
    shots_.clear();
    driven_ = nullptr;
    liveActivation_ = 0;
    blending_ = false;
    trauma_ = 0.0f;
}

Camera* CameraSystem::mainCamera() const {
    for (Camera* c : cameras_) {
        // If several cameras are marked, the one enabled first wins.
        if (c->isMain) return c;
    }
    return cameras_.empty() ? nullptr : cameras_.front();
}

const CameraSystem::Shot* CameraSystem::liveShot() const {
    const Shot* best = nullptr;
    for (const Shot& s : shots_) {
        // Of two shots at priority 10 with activations 3 and 5, the second wins; one at priority
        // 11 beats both, whatever its activation.
        if (!best || s.camera->priority > best->camera->priority ||
            (s.camera->priority == best->camera->priority && s.activation > best->activation))
            best = &s;
    }
    return best;
}

VirtualCamera* CameraSystem::liveCamera() const {
    const Shot* s = liveShot();
    return s ? s->camera : nullptr;
}

float CameraSystem::blendDuration(const Camera& main) const {
    const CameraBrain* brain = main.object().get<CameraBrain>();
    // A disabled brain counts as missing and gives the default time, not a cut. A non-finite
    // blendTime does cut.
    if (!brain || !brain->isActiveAndEnabled()) return CameraBrain::kDefaultBlendTime;
    return std::isfinite(brain->blendTime) ? std::max(brain->blendTime, 0.0f) : 0.0f;
}

float CameraSystem::blendProgress() const {
    if (!blending_ || duration_ <= 0.0f) return 1.0f;
    return std::clamp(static_cast<float>(elapsed_ / duration_), 0.0f, 1.0f);
}

void CameraSystem::shake(float trauma) {
    // The negated test turns away NaN as well as zero and negative values.
    if (!(trauma > 0.0f)) return;
    trauma_ = std::min(1.0f, trauma_ + trauma);
}

Mat4 CameraSystem::shakeMatrix() const {
    if (trauma_ <= 0.0f) return Mat4(1.0f);
    // Three sums of sines at unrelated rates: a wobble that never repeats visibly.
    auto wobble = [t = static_cast<float>(shakeTime_)](float a, float b) {
        // The weights add up to 1, so the result stays within -1..1 and the shake constants are
        // true maxima.
        return 0.6f * std::sin(t * a) + 0.4f * std::sin(t * b + 1.7f);
    };
    // Squaring softens small hits: trauma 0.5 allows a quarter of the maximum, 0.055 units and 0.3
    // degrees.
    float k = trauma_ * trauma_;
    Vec3 offset{kShakeOffset * k * wobble(47.0f, 73.0f), kShakeOffset * k * wobble(59.0f, 89.0f),
                0.0f};
    float roll = degToRad(kShakeRoll * k * wobble(37.0f, 61.0f));
    // The offset is negated because moving the camera one way shifts the view the other way.
    return glm::rotate(Mat4(1.0f), roll, kForward) * glm::translate(Mat4(1.0f), -offset);
}

void CameraSystem::update() {
    if (trauma_ > 0.0f) {
        float dt = runtime_.clock().unscaledDeltaTime();
        // Linear decay: full trauma is gone after 0.45 s, half of it after 0.225 s.
        trauma_ = std::max(0.0f, trauma_ - dt / kShakeDecay);
        shakeTime_ += static_cast<double>(dt);
    }
    for (const Shot& s : shots_) {
        VirtualCamera& vc = *s.camera;
        // Applies to every registered shot, live or not; those without a target stay where they
        // were put.
        if (vc.follow || vc.lookAt) {
            CameraPose p = vc.pose();
            vc.transform().setPositionAndRotation(p.position, p.rotation);
        }
    }

    Camera* main = mainCamera();
    if (main != driven_.get()) {
        // A different main camera starts from its own pose: the next shot is a cut.
        driven_ = Ref<Camera>(main);
        liveActivation_ = 0;
        blending_ = false;
    }
    const Shot* live = liveShot();
    std::uint64_t liveId = live ? live->activation : 0;
    // Compares activation numbers, not cameras, so switching the live shot off and on between
    // updates counts as a new shot.
    if (liveId != liveActivation_) {
        // The first shot after none is a cut; a switch between shots blends from where the
        // main camera is now, which may be partway through an earlier blend.
        float duration = main ? blendDuration(*main) : 0.0f;
        blending_ = main && live && liveActivation_ != 0 && duration > 0.0f;
        if (blending_) {
            from_ = {main->transform().position(), main->transform().rotation()};
            // Time is first added on the next update, so the main camera holds its pose on the
            // frame of the switch.
            elapsed_ = 0.0;
            duration_ = duration;
        }
        liveActivation_ = liveId;
    } else if (blending_) {
        elapsed_ += static_cast<double>(runtime_.clock().unscaledDeltaTime());
    }
    if (!main || !live) {
        blending_ = false;
        return;
    }

    // Read afresh each frame, so a blend homes in on a shot that is itself moving.
    CameraPose target = live->camera->pose();
    Transform& t = main->transform();
    if (blending_ && elapsed_ < static_cast<double>(duration_)) {
        float u = static_cast<float>(elapsed_ / static_cast<double>(duration_));
        // Smoothstep, with zero speed at both ends: a quarter of the time covers about 0.156 of
        // the way.
        float eased = u * u * (3.0f - 2.0f * u);
        t.setPositionAndRotation(glm::mix(from_.position, target.position, eased),
                                 slerp(from_.rotation, target.rotation, eased));
    } else {
        blending_ = false;
        t.setPositionAndRotation(target.position, target.rotation);
    }
}

// Registration.

namespace {

void checkCamera(const Camera& c, const SceneCheck& ctx) {
    // Negated so that a NaN in either plane fails the check too.
    if (!(c.farClip > c.nearClip)) ctx.fail("farClip", "must be beyond nearClip");
}

}  // namespace

// farClip has no range of its own because its limit depends on nearClip; checkCamera compares the
// two.
void registerCameraComponents(Registry& r) {
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView, {.above = 0, .below = 180})
        .field("nearClip", &Camera::nearClip, {.above = 0})
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("isMain", &Camera::isMain)
        .check(&checkCamera);
    r.add<VirtualCamera>("VirtualCamera")
        .field("priority", &VirtualCamera::priority)
        .field("follow", &VirtualCamera::follow)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("lookAt", &VirtualCamera::lookAt)
        .op("setPriority", &VirtualCamera::setPriority);
    r.add<CameraBrain>("CameraBrain").field("blendTime", &CameraBrain::blendTime, {.min = 0});
}

}  // namespace sawline
