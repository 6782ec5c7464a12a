#include "roadgen/road_mesh_creator.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/renderers.h"
#include "platform/scene.h"
#include "platform/vertex_path.h"
#include "roadgen/auto_path_generator.h"
#include "roadgen/auto_zig_zag_path_generator.h"

namespace sawline {

namespace {

constexpr const char* kHolderName = "Road Mesh Holder";

// Index maps of one path point's quads onto the next point's vertices (eight per point): the
// surface between A and B, and the two outer walls (top to bottom on each side).
constexpr std::array<std::uint32_t, 6> kSurface = {0, 8, 1, 1, 8, 9};
constexpr std::array<std::uint32_t, 12> kWalls = {4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5};

// The frame of the road's profile at one path point, in world space.
struct Profile {
    Vec3 up;
    Vec3 right;
    Vec3 left;       // A, the left edge of the surface
    Vec3 rightEdge;  // B
};

std::vector<Vec3> kerbArc(Vec3 center, float radius, int segmentCount, Vec3 localRight,
                          Vec3 localUp, float alpha, float startAngle) {
    const int count = segmentCount < 0 ? 0 : segmentCount;
    std::vector<Vec3> points(static_cast<std::size_t>(count) + 1);
    const float step = count > 0 ? alpha / static_cast<float>(count) : 0.0f;
    for (int k = 0; k <= count; ++k) {
        float theta = degToRad(step * static_cast<float>(k) + startAngle);
        points[static_cast<std::size_t>(k)] =
            center + localRight * (radius * std::cos(theta)) + localUp * (radius * std::sin(theta));
    }
    return points;
}

}  // namespace

std::vector<Vec3> RoadMeshCreator::GetRightBewelPoints(Vec3 center, float radius, int segmentCount,
                                                       Vec3 localRight, Vec3 localUp,
                                                       Vec3 leftPoint, Vec3 rightPoint) {
    // From the outer end (angle 0) over the top towards the road.
    float alpha = angleBetween(leftPoint - center, rightPoint - center);
    return kerbArc(center, radius, segmentCount, localRight, localUp, alpha, 0.0f);
}

std::vector<Vec3> RoadMeshCreator::GetLeftBewelPoints(Vec3 center, float radius, int segmentCount,
                                                      Vec3 localRight, Vec3 localUp, Vec3 leftPoint,
                                                      Vec3 rightPoint) {
    // From the road side over the top to the outer end (angle 180).
    float alpha = angleBetween(leftPoint - center, rightPoint - center);
    return kerbArc(center, radius, segmentCount, localRight, localUp, alpha, 180.0f - alpha);
}

void RoadMeshCreator::PathUpdated() {
    if (pathCreator) {
        AssignMeshComponents();
        AssignMaterials();
        CreateRoadMesh();
    }
    if (auto* zigZag = object().get<AutoZigZagPathGenerator>()) {
        zigZag->UpdateStartAndFinish();
    } else if (auto* randomRoad = object().get<AutoPathGenerator>()) {
        randomRoad->UpdateStartAndFinish();
    }
}

void RoadMeshCreator::AssignMeshComponents() {
    Object* holder = meshHolder.get();
    if (holder &&
        (holder == &object() || object().isDescendantOf(*holder) || holder->isTemplate())) {
        // Scene data is checked for this; a holder set in code gets a fresh one instead.
        log().write("RoadMeshCreator on " + object().path() + ": meshHolder \"" + holder->path() +
                    "\" cannot hold the road mesh; a new holder is made");
        holder = nullptr;
    }
    if (!holder) {
        holder = scene().createObject(kHolderName);
        meshHolder = Ref<Object>(holder);
    }
    holder->transform().setRotation(identityQuat());
    holder->transform().setPosition(Vec3(0.0f));
    holder->transform().setLocalScale(Vec3(1.0f));
    holder->setParent(&object(), true);

    MeshFilter* filter = holder->get<MeshFilter>();
    if (!filter) filter = holder->add<MeshFilter>();
    MeshRenderer* renderer = holder->get<MeshRenderer>();
    if (!renderer) renderer = holder->add<MeshRenderer>();
    meshRenderer = Ref<MeshRenderer>(renderer);
    meshFilter = Ref<MeshFilter>(filter);

    if (!mesh) {
        mesh = std::make_shared<Mesh>("Road Mesh");
        mesh->setSolid(true);  // seen from above and the sides only; its inside never shows
    }
    filter->mesh = mesh;

    if (!holder->get<MeshCollider>()) holder->add<MeshCollider>()->setConvex(true);
}

void RoadMeshCreator::AssignMaterials() {
    MeshRenderer* renderer = meshRenderer.get();
    if (!renderer || !roadMaterial || !undersideMaterial) return;
    // A missing kerb material draws as the renderer's plain white.
    const Material bewel = bewelMaterial.value_or(Material{});
    renderer->materials = {*roadMaterial, *undersideMaterial, *undersideMaterial, bewel, bewel};
}

void RoadMeshCreator::CreateRoadMesh() {
    const RoadPath* road = pathCreator.get();
    if (!road || !mesh) return;
    const VertexPath& path = road->path();
    const Transform& frame = road->transform();

    const std::size_t n = path.numPoints();
    int s = bewelSegmentCount;
    if (s < 1) {
        log().write("RoadMeshCreator on " + object().path() +
                    ": bewelSegmentCount must be at least 1, is " + std::to_string(s) +
                    "; each kerb gets a single point");
        s = 0;
    }
    const std::size_t arc = static_cast<std::size_t>(s) + 1;
    const float w = std::abs(roadWidth);
    const float d = thickness;
    const float r = bewelRadius;
    const float h = bewelHeight;
    const float e = 2.0f * r - std::abs(h);  // the kerb's outer offset

    // The path's own normals, unless a full 3D path is to be kept level.
    const bool pathNormals = !(path.space() == PathSpace::xyz && flattenSurface);
    const Vec3 globalUp = frame.transformDirection(path.up());

    std::vector<Profile> profiles(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Vertices are in world space: the holder sits at the world origin.
        Vec3 p = frame.transformPoint(path.points()[i]);
        Vec3 t = frame.transformDirection(path.tangents()[i]);
        Vec3 m = frame.transformDirection(path.normals()[i]);
        Profile& sec = profiles[i];
        if (pathNormals) {
            sec.up = glm::cross(t, m);
            sec.right = m;
        } else {
            sec.up = globalUp;
            // Unit length keeps the road's width on slopes; a vertical stretch keeps the normal.
            Vec3 across = glm::cross(globalUp, t);
            float len = glm::length(across);
            sec.right = len > 1e-6f ? across / len : m;
        }
        sec.left = p - sec.right * w;
        sec.rightEdge = p + sec.right * w;
    }

    const std::size_t mainCount = 8 * n;
    const std::size_t total = mainCount + 2 * n * arc;
    std::vector<Vec3> vertices(total, Vec3(0.0f));
    std::vector<Vec2> uvs(total, Vec2(0.0f));
    std::vector<std::uint32_t> surface, underside, walls;
    const bool closed = path.isClosed();
    const std::size_t quads = n == 0 ? 0 : (closed ? n : n - 1);
    surface.reserve(6 * quads);
    underside.reserve(6 * quads);
    walls.reserve(12 * quads);
    const auto wrap = static_cast<std::uint32_t>(mainCount);

    for (std::size_t i = 0; i < n; ++i) {
        const Profile& sec = profiles[i];
        const float tau = path.times()[i];
        const auto v = static_cast<std::uint32_t>(8 * i);
        const Vec3 a = sec.left;
        const Vec3 b = sec.rightEdge;
        vertices[v + 0] = a;
        vertices[v + 1] = b;
        vertices[v + 2] = a - sec.up * d;
        vertices[v + 3] = b - sec.up * d;
        vertices[v + 4] = a - sec.right * e + sec.up * h;
        vertices[v + 5] = b + sec.right * e + sec.up * h;
        vertices[v + 6] = a - sec.right * e - sec.up * (2.0f * d);
        vertices[v + 7] = b + sec.right * e - sec.up * (2.0f * d);
        uvs[v + 0] = {0.0f, tau};
        uvs[v + 1] = {1.0f, tau};
        if (i + 1 < n || closed) {
            // The modulo joins a closed loop's last point to its first.
            for (std::size_t j = 0; j < 6; ++j) {
                surface.push_back((v + kSurface[j]) % wrap);
                underside.push_back((v + kSurface[5 - j] + 2) % wrap);
            }
            for (std::uint32_t off : kWalls)
                walls.push_back((v + off) % wrap);
        }
    }

    // Kerb arcs: every point's right arc, then every point's left arc.
    const std::size_t rightBase = mainCount;
    const std::size_t leftBase = mainCount + n * arc;
    const float inset = r - std::abs(h);
    for (std::size_t i = 0; i < n; ++i) {
        const Profile& sec = profiles[i];
        const float tau = path.times()[i];
        const Vec3 a = sec.left;
        const Vec3 b = sec.rightEdge;
        std::vector<Vec3> right =
            GetRightBewelPoints(b + sec.right * inset + sec.up * h, r, s, sec.right, sec.up, b,
                                b + sec.right * e + sec.up * h);
        std::vector<Vec3> left =
            GetLeftBewelPoints(a - sec.right * inset + sec.up * h, r, s, sec.right, sec.up,
                               a - sec.right * e + sec.up * h, a);
        for (std::size_t k = 0; k < arc; ++k) {
            const float u = s > 0 ? static_cast<float>(k) / static_cast<float>(s) : 0.0f;
            vertices[rightBase + i * arc + k] = right[k];
            vertices[leftBase + i * arc + k] = left[k];
            uvs[rightBase + i * arc + k] = {u, tau};
            uvs[leftBase + i * arc + k] = {u, tau};
        }
    }

    // Kerb triangles; none across the seam of a closed loop.
    auto kerbTriangles = [&](std::size_t base) {
        std::vector<std::uint32_t> out;
        if (s < 1 || n < 2) return out;
        out.reserve((n - 1) * static_cast<std::size_t>(s) * 6);
        for (std::size_t i = 0; i + 1 < n; ++i) {
            for (std::size_t j = 0; j < static_cast<std::size_t>(s); ++j) {
                auto a = static_cast<std::uint32_t>(base + i * arc + j);
                auto b = static_cast<std::uint32_t>(base + (i + 1) * arc + j);
                out.insert(out.end(), {a + 1, b + 1, a, b + 1, b, a});
            }
        }
        return out;
    };

    mesh->clear();
    mesh->setVertices(std::move(vertices));
    mesh->setUVs(std::move(uvs));
    mesh->setSubmeshCount(5);
    mesh->setTriangles(std::move(surface), 0);
    mesh->setTriangles(std::move(underside), 1);
    mesh->setTriangles(std::move(walls), 2);
    mesh->setTriangles(kerbTriangles(rightBase), 3);
    mesh->setTriangles(kerbTriangles(leftBase), 4);
    mesh->recalculateNormals();
    mesh->recalculateBounds();
}

}  // namespace sawline
