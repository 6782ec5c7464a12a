#pragma once
// The road's mesh along its RoadPath: the surface strip, the underside, an outer wall on each
// side and a rounded kerb along each edge. The mesh lives on the child "Road Mesh Holder" with a
// filter, a renderer with five materials and a convex collider.
//
// Vertices, per path point i (base 8i): left edge A, right edge B, A and B one thickness below,
// the outer tops of the left and right walls, and their bottoms two thicknesses below. Then
// every point's right-kerb arc (bewelSegmentCount + 1 points), then every point's left-kerb arc.
// Sub-meshes: 0 surface, 1 underside, 2 walls, 3 right kerb, 4 left kerb. Normals are
// recomputed from the triangles and face outwards: the surface up, the underside down, walls
// and kerbs away from the road.

#include <memory>
#include <optional>
#include <vector>

#include "platform/handle.h"
#include "platform/material.h"
#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/path.h"

namespace sawline {

class MeshRenderer;
class Object;

class RoadMeshCreator : public PathSceneTool {
  public:
    float roadWidth = 6.0f;    // half-width: each edge lies |roadWidth| beside the path
    float thickness = 250.0f;  // depth of the underside below the surface
    // On a path in full 3D space, keep the surface level with the path's global up vector.
    bool flattenSurface = false;
    int bewelSegmentCount = 6;  // segments per kerb arc
    float bewelRadius = 0.5f;
    float bewelHeight = 0.0f;  // raises the kerb's centre and outer edge, pulls them in by |h|
    std::optional<Material> roadMaterial;
    std::optional<Material> undersideMaterial;  // underside and walls
    std::optional<Material> bewelMaterial;      // both kerbs
    float textureTiling = 1.0f;  // written by the generators; the mesh does not use it
    Ref<Object> meshHolder;
    Ref<MeshFilter> meshFilter;
    Ref<MeshRenderer> meshRenderer;
    std::shared_ptr<Mesh> mesh;  // built here once, refilled by every rebuild

  protected:
    // Rebuilds the mesh from the current path, then has the road generator on this object put
    // its start and finish objects back onto the path.
    void PathUpdated() override;

  private:
    void AssignMeshComponents();
    void AssignMaterials();
    void CreateRoadMesh();
    static std::vector<Vec3> GetRightBewelPoints(Vec3 center, float radius, int segmentCount,
                                                 Vec3 localRight, Vec3 localUp, Vec3 leftPoint,
                                                 Vec3 rightPoint);
    static std::vector<Vec3> GetLeftBewelPoints(Vec3 center, float radius, int segmentCount,
                                                Vec3 localRight, Vec3 localUp, Vec3 leftPoint,
                                                Vec3 rightPoint);
};

}  // namespace sawline
