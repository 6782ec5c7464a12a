#pragma once
// The game's own shapes, made in code and flat shaded (every face keeps its own normal, the
// low-poly look), closed and wound like the cube. Scene data names them as it names the
// primitives:
//   "saw_blade_N"  a toothed saw blade of N teeth (6 to 64): 1 across the tips, 1 thick along
//                  y, centred on the origin; each tooth rises slowly and drops sharply, so the
//                  blade reads as spinning one way
//   "limb"         an arm or leg segment hanging from its joint: the origin at the top, 1 long
//                  down -y, 1 across at the joint and narrower at the far end
//   "torso"        a chest standing on the hips: the origin at the bottom, 1 tall, wider at the
//                  shoulders than at the waist
//   "gem"          a cut stone: an eight-sided double pyramid 1 tall and 1 across

#include <memory>
#include <string>
#include <string_view>

namespace sawline {

class Mesh;

inline constexpr int kMinSawTeeth = 6;
inline constexpr int kMaxSawTeeth = 64;
// The saw blades' names, as a regular expression (for the scene schema).
inline constexpr std::string_view kSawBladePattern = "^saw_blade_([6-9]|[1-5][0-9]|6[0-4])$";

std::shared_ptr<Mesh> sawBladeMesh(int teeth);
std::shared_ptr<Mesh> limbMesh();
std::shared_ptr<Mesh> torsoMesh();
std::shared_ptr<Mesh> gemMesh();

// The shape of one of the names above, or null.
std::shared_ptr<Mesh> shapeMesh(const std::string& name);

}  // namespace sawline
