#include "platform/vertex_path.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>

namespace sawline {

namespace {

// Sampling runs in double precision: centimetre chords far from the origin would otherwise
// carry enough rounding noise in their direction to pass for bends.
using DVec3 = glm::dvec3;

constexpr double kSampleStep = 0.01;  // about a centimetre between samples
constexpr double kMaxStepsPerSegment = 100000.0;
constexpr double kCoincident = 1e-6;  // samples closer than this are one vertex
constexpr double kStill = 1e-9;       // a curve this slow has no direction

struct Cubic {
    DVec3 a, b, c, d;

    DVec3 point(double t) const {
        double u = 1.0 - t;
        return a * (u * u * u) + b * (3.0 * u * u * t) + c * (3.0 * u * t * t) + d * (t * t * t);
    }
    DVec3 derivative(double t) const {
        double u = 1.0 - t;
        return (b - a) * (3.0 * u * u) + (c - b) * (6.0 * u * t) + (d - c) * (3.0 * t * t);
    }
    double estimatedLength() const {
        double chord = glm::length(d - a);
        double net = glm::length(b - a) + glm::length(c - b) + glm::length(d - c);
        return (chord + net) * 0.5;
    }
};

// Decides which samples become vertices and appends them (with their unit tangent, or a zero
// vector where the curve has no direction) to the output lists.
class VertexPicker {
  public:
    VertexPicker(std::vector<Vec3>& points, std::vector<Vec3>& tangents, float maxAngleError,
                 float minVertexDst)
        : points_(points),
          tangents_(tangents),
          cosMaxEdgeTurn_(std::cos(glm::radians(static_cast<double>(maxAngleError)))),
          cosMaxTangentTurn_(std::cos(glm::radians(static_cast<double>(maxAngleError) * 0.5))),
          minVertexDst_(minVertexDst) {}

    // Appends `p` unless it coincides with the previous vertex.
    void keep(DVec3 p, DVec3 derivative) {
        if (hasLast_) {
            DVec3 edge = p - last_;
            double len = glm::length(edge);
            if (len <= kCoincident || Vec3(p) == points_.back()) {
                hasPending_ = false;
                return;
            }
            edgeDir_ = edge / len;
            hasEdge_ = true;
        }
        double speed = glm::length(derivative);
        hasTangent_ = speed > kStill;
        lastTangent_ = hasTangent_ ? derivative / speed : DVec3{0.0};
        // Where the curve stands still it may leave in any direction (a corner or a hairpin
        // of collapsed controls), so the edge before it sets no limit on the edge after it.
        if (!hasTangent_) hasEdge_ = false;
        points_.push_back(Vec3(p));
        tangents_.push_back(Vec3(lastTangent_));
        last_ = p;
        hasLast_ = true;
        hasPending_ = false;
    }

    // Looks at the sample `p` with curve derivative `derivative`; keeps the last acceptable
    // sample before it once the chord to `p` turns too far or grows too long.
    void consider(DVec3 p, DVec3 derivative) {
        DVec3 chord = p - last_;
        double len = glm::length(chord);
        if (len <= kCoincident) return;
        if (minVertexDst_ > 0.0 && len >= minVertexDst_) {
            keep(p, derivative);
            return;
        }
        if (turnsTooFar(chord / len, derivative)) {
            if (hasPending_) {
                keep(pending_, pendingDerivative_);
                consider(p, derivative);  // no pending sample now: recurses at most once
            } else {
                keep(p, derivative);
            }
            return;
        }
        pending_ = p;
        pendingDerivative_ = derivative;
        hasPending_ = true;
    }

  private:
    // The chord may turn at most the full error from the previous edge and half of it from the
    // tangent at either end, so that consecutive edges never differ by more than the error
    // and vertices spread evenly along a bend.
    bool turnsTooFar(DVec3 dir, DVec3 derivative) const {
        if (hasEdge_ && glm::dot(dir, edgeDir_) < cosMaxEdgeTurn_) return true;
        if (hasTangent_ && glm::dot(dir, lastTangent_) < cosMaxTangentTurn_) return true;
        double speed = glm::length(derivative);
        return speed > kStill && glm::dot(dir, derivative) < cosMaxTangentTurn_ * speed;
    }

    std::vector<Vec3>& points_;
    std::vector<Vec3>& tangents_;
    double cosMaxEdgeTurn_;
    double cosMaxTangentTurn_;
    double minVertexDst_;

    DVec3 last_{0.0};
    bool hasLast_ = false;
    DVec3 edgeDir_{0.0};
    bool hasEdge_ = false;
    DVec3 lastTangent_{0.0};
    bool hasTangent_ = false;
    DVec3 pending_{0.0};
    DVec3 pendingDerivative_{0.0};
    bool hasPending_ = false;
};

Vec3 unitOrZero(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3{0.0f};
}

// Any unit vector perpendicular to `t`.
Vec3 anyPerpendicular(Vec3 t) {
    Vec3 seed = std::abs(t.y) < 0.9f ? kUp : kForward;
    return glm::normalize(seed - glm::dot(seed, t) * t);
}

// `v` made perpendicular to the unit vector `t` and normalised; `fallback` when that fails.
Vec3 perpendicularTo(Vec3 v, Vec3 t, Vec3 fallback) {
    Vec3 p = v - glm::dot(v, t) * t;
    float len = glm::length(p);
    return len > 1e-6f ? p / len : fallback;
}

[[noreturn]] void throwBadParameter(const char* name, const char* rule, float value) {
    std::ostringstream what;
    what << "VertexPath: " << name << " must be " << rule << ", got " << value;
    throw std::invalid_argument(what.str());
}

}  // namespace

VertexPath::VertexPath(const BezierPath& path, float maxAngleError, float minVertexDst)
    : closed_(path.isClosed()),
      space_(path.space()),
      up_(path.space() == PathSpace::xy ? Vec3{0.0f, 0.0f, -1.0f} : kUp),
      restDirection_(path.space() == PathSpace::xy ? kUp : kForward) {
    if (!std::isfinite(maxAngleError) || maxAngleError <= 0.0f) {
        throwBadParameter("maxAngleError", "finite and > 0", maxAngleError);
    }
    if (!std::isfinite(minVertexDst) || minVertexDst < 0.0f) {
        throwBadParameter("minVertexDst", "finite and >= 0", minVertexDst);
    }
    restNormal_ = angleAxis(-path.globalNormalsAngle(), restDirection_) * up_;
    restRotation_ = lookRotation(restDirection_, glm::cross(restDirection_, restNormal_));
    sample(path, maxAngleError, minVertexDst);
    fillMissingTangents();
    measure();
    computeNormals(path.globalNormalsAngle());
}

void VertexPath::sample(const BezierPath& path, float maxAngleError, float minVertexDst) {
    if (path.anchors().empty()) return;
    VertexPicker picker(points_, tangents_, maxAngleError, minVertexDst);
    if (path.numSegments() == 0) {
        picker.keep(DVec3(path.anchors().front()), DVec3{0.0});
        return;
    }
    for (std::size_t s = 0; s < path.numSegments(); ++s) {
        auto [a, b, c, d] = path.segment(s);
        const Cubic curve{DVec3(a), DVec3(b), DVec3(c), DVec3(d)};
        if (s == 0) picker.keep(curve.a, curve.derivative(0.0));
        double steps =
            std::clamp(std::ceil(curve.estimatedLength() / kSampleStep), 1.0, kMaxStepsPerSegment);
        for (double j = 1.0; j < steps; j += 1.0) {
            double t = j / steps;
            picker.consider(curve.point(t), curve.derivative(t));
        }
        // The anchor itself is always kept; considering it first keeps the edge into it
        // within the angle error.
        picker.consider(curve.d, curve.derivative(1.0));
        picker.keep(curve.d, curve.derivative(1.0));
    }
    if (closed_ && points_.size() > 1) points_.back() = points_.front();
}

void VertexPath::fillMissingTangents() {
    const std::size_t n = points_.size();
    const bool loop = closed_ && n > 2;
    for (std::size_t i = 0; i < n; ++i) {
        if (tangents_[i] != Vec3{0.0f}) continue;
        // Where the curve stands still (controls collapsed onto an anchor), use the mean of
        // the edge directions around the vertex.
        Vec3 in{0.0f};
        Vec3 out{0.0f};
        if (i > 0) in = unitOrZero(points_[i] - points_[i - 1]);
        if (i + 1 < n) out = unitOrZero(points_[i + 1] - points_[i]);
        if (loop && i == 0) in = unitOrZero(points_[n - 1] - points_[n - 2]);
        if (loop && i == n - 1) out = unitOrZero(points_[1] - points_[0]);
        Vec3 mean = unitOrZero(in + out);
        if (mean != Vec3{0.0f}) {
            tangents_[i] = mean;
        } else if (in != Vec3{0.0f}) {
            tangents_[i] = in;  // a reversal: keep the way we came
        } else if (out != Vec3{0.0f}) {
            tangents_[i] = out;
        } else {
            tangents_[i] = restDirection_;
        }
    }
    if (closed_ && n > 1) tangents_.back() = tangents_.front();
}

void VertexPath::measure() {
    const std::size_t n = points_.size();
    cumulativeLengths_.assign(n, 0.0f);
    times_.assign(n, 0.0f);
    double total = 0.0;
    for (std::size_t i = 1; i < n; ++i) {
        total += static_cast<double>(glm::length(points_[i] - points_[i - 1]));
        cumulativeLengths_[i] = static_cast<float>(total);
    }
    length_ = static_cast<float>(total);
    if (length_ <= 0.0f) return;
    for (std::size_t i = 0; i < n; ++i)
        times_[i] = cumulativeLengths_[i] / length_;
    times_.back() = 1.0f;
}

void VertexPath::computeNormals(float globalNormalsAngle) {
    const std::size_t n = points_.size();
    std::vector<Vec3> frame(n, up_);
    if (space_ == PathSpace::xyz && n > 0) {
        // Double reflection: reflect the frame across the plane bisecting each edge, then
        // across the plane that takes the reflected tangent onto the next tangent.
        Vec3 t0 = tangents_[0];
        Vec3 r = kUp - glm::dot(kUp, t0) * t0;
        if (glm::length(r) < 1e-3f) r = kForward - glm::dot(kForward, t0) * t0;
        frame[0] = glm::normalize(r);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            Vec3 ri = frame[i];
            Vec3 ti = tangents_[i];
            Vec3 tn = tangents_[i + 1];
            Vec3 v1 = points_[i + 1] - points_[i];
            float c1 = glm::dot(v1, v1);
            if (c1 <= 0.0f) {
                frame[i + 1] = perpendicularTo(ri, tn, anyPerpendicular(tn));
                continue;
            }
            Vec3 rl = ri - (2.0f / c1) * glm::dot(v1, ri) * v1;
            Vec3 tl = ti - (2.0f / c1) * glm::dot(v1, ti) * v1;
            Vec3 v2 = tn - tl;
            float c2 = glm::dot(v2, v2);
            Vec3 rn = c2 > 1e-12f ? rl - (2.0f / c2) * glm::dot(v2, rl) * v2 : rl;
            // Renormalise against drift; a degenerate step keeps the previous frame.
            frame[i + 1] = perpendicularTo(rn, tn, perpendicularTo(ri, tn, anyPerpendicular(tn)));
        }
        if (closed_ && n > 2 && length_ > 0.0f) {
            // Spread the twist between the carried frame and the start frame over the loop.
            Vec3 end = frame[n - 1];
            Vec3 start = frame[0];
            float mismatch =
                radToDeg(std::atan2(glm::dot(glm::cross(end, start), t0), glm::dot(end, start)));
            for (std::size_t i = 1; i < n; ++i) {
                float share = mismatch * (cumulativeLengths_[i] / length_);
                frame[i] = glm::normalize(angleAxis(share, tangents_[i]) * frame[i]);
            }
            frame[n - 1] = frame[0];
        }
    }
    normals_.resize(n);
    rotations_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        normals_[i] = glm::normalize(angleAxis(-globalNormalsAngle, tangents_[i]) * frame[i]);
        rotations_[i] = lookRotation(tangents_[i], glm::cross(tangents_[i], normals_[i]));
    }
}

float VertexPath::timeToDistance(float t) const {
    if (std::isnan(t)) return 0.0f;
    return std::clamp(t, 0.0f, 1.0f) * length_;
}

VertexPath::Location VertexPath::locate(float distance) const {
    const std::size_t n = points_.size();
    if (n < 2) return {0, 0.0f};
    float d = std::isnan(distance) ? 0.0f : std::clamp(distance, 0.0f, length_);
    auto it = std::upper_bound(cumulativeLengths_.begin(), cumulativeLengths_.end(), d);
    std::size_t after = static_cast<std::size_t>(it - cumulativeLengths_.begin());
    std::size_t i = std::min(after == 0 ? 0 : after - 1, n - 2);
    float edge = cumulativeLengths_[i + 1] - cumulativeLengths_[i];
    float f = edge > 0.0f ? std::clamp((d - cumulativeLengths_[i]) / edge, 0.0f, 1.0f) : 0.0f;
    return {i, f};
}

VertexPath::Frame VertexPath::frameAt(Location at) const {
    if (points_.empty()) return {restDirection_, restNormal_};
    const std::size_t i = at.index;
    if (points_.size() == 1) return {tangents_[0], normals_[0]};
    const std::size_t nearest = at.fraction < 0.5f ? i : i + 1;
    Vec3 dir = glm::mix(tangents_[i], tangents_[i + 1], at.fraction);
    float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : tangents_[nearest];
    Vec3 normal = glm::mix(normals_[i], normals_[i + 1], at.fraction);
    normal = perpendicularTo(normal, dir, normals_[nearest]);
    return {dir, normal};
}

Vec3 VertexPath::pointAtDistance(float distance) const {
    if (points_.empty()) return Vec3{0.0f};
    if (points_.size() == 1) return points_[0];
    Location at = locate(distance);
    return glm::mix(points_[at.index], points_[at.index + 1], at.fraction);
}

Vec3 VertexPath::directionAtDistance(float distance) const {
    return frameAt(locate(distance)).direction;
}

Vec3 VertexPath::normalAtDistance(float distance) const {
    return frameAt(locate(distance)).normal;
}

Quat VertexPath::rotationAtDistance(float distance) const {
    if (points_.empty()) return restRotation_;
    if (points_.size() == 1) return rotations_[0];
    Location at = locate(distance);
    return nlerp(rotations_[at.index], rotations_[at.index + 1], at.fraction);
}

float VertexPath::closestDistanceAlongPath(Vec3 p) const {
    const std::size_t n = points_.size();
    if (n < 2 || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return 0.0f;
    float best = std::numeric_limits<float>::infinity();
    float result = 0.0f;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        Vec3 a = points_[i];
        Vec3 edge = points_[i + 1] - a;
        float len2 = glm::dot(edge, edge);
        float f = len2 > 0.0f ? std::clamp(glm::dot(p - a, edge) / len2, 0.0f, 1.0f) : 0.0f;
        Vec3 offset = p - (a + edge * f);
        float dst2 = glm::dot(offset, offset);
        if (dst2 < best) {
            best = dst2;
            result =
                cumulativeLengths_[i] + f * (cumulativeLengths_[i + 1] - cumulativeLengths_[i]);
        }
    }
    return result;
}

float VertexPath::closestTimeOnPath(Vec3 p) const {
    return length_ > 0.0f ? closestDistanceAlongPath(p) / length_ : 0.0f;
}

}  // namespace sawline
