/*
 * Turns a list of anchors into a chain of cubic Bezier segments. The constructor checks and
 * flattens the anchors once; after that, each change that affects the shape runs computeControls,
 * which rebuilds both control arrays and the segment count from scratch. segment and
 * pointOnSegment only read those results, so new code that alters anchors or shape settings must
 * end with computeControls too.
 */
#include "platform/bezier_path.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace sawline {

namespace {

// Shorter vectors count as having no direction, so coincident anchors never cause a division by
// zero.
constexpr float kTinyLength = 1e-6f;

bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 flatten(Vec3 v, PathSpace space) {
    switch (space) {
        case PathSpace::xy:
            return {v.x, v.y, 0.0f};
        case PathSpace::xz:
            return {v.x, 0.0f, v.z};
        case PathSpace::xyz:
            break;
    }
    return v;
}

Vec3 unitOrZero(Vec3 v, float length) {
    return length > kTinyLength ? v / length : Vec3{0.0f};
}

float clampParameter(float t) {
    // NaN needs its own test: it compares false with both bounds, so std::clamp would hand it back
    // unchanged.
    return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

[[noreturn]] void throwBadValue(const char* where, const std::string& what) {
    throw std::invalid_argument(std::string(where) + ": " + what);
}

}  // namespace

BezierPath::BezierPath(std::vector<Vec3> anchors, bool closed, PathSpace space)
    : anchors_(std::move(anchors)), closed_(closed), space_(space) {
    for (std::size_t i = 0; i < anchors_.size(); ++i) {
        Vec3 a = anchors_[i];
        // Checked before flattening, so a NaN in a coordinate the path would drop is still
        // rejected.
        if (!isFinite(a)) {
            std::ostringstream what;
            what << "anchor " << i << " is not finite (" << a.x << ", " << a.y << ", " << a.z
                 << ")";
            throwBadValue("BezierPath", what.str());
        }
        anchors_[i] = flatten(a, space_);
    }
    computeControls();
}

void BezierPath::setClosed(bool closed) {
    if (closed == closed_) return;
    closed_ = closed;
    computeControls();
}

void BezierPath::setAutoControlLength(float length) {
    if (!std::isfinite(length) || length < 0.0f) {
        std::ostringstream what;
        what << "auto control length must be finite and >= 0, got " << length;
        throwBadValue("BezierPath::setAutoControlLength", what.str());
    }
    autoControlLength_ = length;
    computeControls();
}

void BezierPath::setGlobalNormalsAngle(float degrees) {
    if (!std::isfinite(degrees)) {
        std::ostringstream what;
        what << "angle must be finite, got " << degrees;
        throwBadValue("BezierPath::setGlobalNormalsAngle", what.str());
    }
    // The angle does not enter the control points, so nothing is recomputed.
    globalNormalsAngle_ = degrees;
}

void BezierPath::computeControls() {
    const std::size_t n = anchors_.size();
    // Starting from copies of the anchors leaves the unused outer controls of an open path, and
    // those of a lone anchor, at valid points.
    controlsIn_ = anchors_;
    controlsOut_ = anchors_;
    // A closed path of two anchors has two segments, there and back.
    numSegments_ = n < 2 ? 0 : (closed_ ? n : n - 1);
    if (n < 2) return;

    if (!closed_ && n == 2) {
        // A single open segment is a straight line; thirds give it uniform speed.
        Vec3 step = (anchors_[1] - anchors_[0]) / 3.0f;
        controlsOut_[0] = anchors_[0] + step;
        controlsIn_[1] = anchors_[1] - step;
        return;
    }

    for (std::size_t i = 0; i < n; ++i) {
        if (!closed_ && (i == 0 || i == n - 1)) continue;
        Vec3 a = anchors_[i];
        // Adding n before subtracting keeps the unsigned index from wrapping at i = 0.
        Vec3 toPrev = anchors_[(i + n - 1) % n] - a;
        Vec3 toNext = anchors_[(i + 1) % n] - a;
        float prevDst = glm::length(toPrev);
        float nextDst = glm::length(toNext);
        // Zero when the neighbours lie in the same direction (a hairpin): the controls then
        // collapse onto the anchor and the curve turns in place.
        Vec3 dir = unitOrZero(toNext, nextDst) - unitOrZero(toPrev, prevDst);
        // With neighbours at offsets (-1, 0, 0) and (0, 0, 2), dir is (1, 0, 1) scaled to unit
        // length; at 0.3 the controls sit 0.3 behind and 0.6 ahead.
        dir = unitOrZero(dir, glm::length(dir));
        controlsIn_[i] = a - dir * (prevDst * autoControlLength_);
        controlsOut_[i] = a + dir * (nextDst * autoControlLength_);
    }

    if (!closed_) {
        // Must follow the loop, as it reads the controls of the inner neighbours. At least three
        // anchors remain here, so anchors 1 and n - 2 are interior ones.
        controlsOut_[0] = (anchors_[0] + controlsIn_[1]) * 0.5f;
        controlsIn_[n - 1] = (anchors_[n - 1] + controlsOut_[n - 2]) * 0.5f;
    }
}

std::array<Vec3, 4> BezierPath::segment(std::size_t i) const {
    if (i >= numSegments_) {
        throw std::out_of_range("BezierPath::segment: index " + std::to_string(i) +
                                " out of range (" + std::to_string(numSegments_) + " segments)");
    }
    // The modulo matters only for the last segment of a closed path, which returns to anchor 0.
    std::size_t next = (i + 1) % anchors_.size();
    return {anchors_[i], controlsOut_[i], controlsIn_[next], anchors_[next]};
}

Vec3 BezierPath::pointOnSegment(std::size_t i, float t) const {
    auto [a, b, c, d] = segment(i);
    t = clampParameter(t);
    float u = 1.0f - t;
    return a * (u * u * u) + b * (3.0f * u * u * t) + c * (3.0f * u * t * t) + d * (t * t * t);
}

}  // namespace sawline
