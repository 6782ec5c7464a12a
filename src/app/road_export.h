#pragma once
// Taking a built road out of the game: its mesh as a Wavefront OBJ for any 3D tool, and its
// generated path written back into the scene file.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/json_edit.h"

namespace sawline {

class Mesh;
class MeshRenderer;
class Object;
class Transform;

// Writes the mesh (in world space through `transform`) with one group per sub-mesh ("surface",
// "underside", "walls", "kerbRight", "kerbLeft") and, beside it, a .mtl file with the
// renderer's materials. The game's frame (x right, y up, z forward) is left-handed: x is
// mirrored and the faces turned so that they keep their outside in a right-handed tool.
// False with `error` set to one line when a file cannot be written.
bool writeObj(const std::filesystem::path& file, const Mesh& mesh, const Transform& transform,
              const MeshRenderer* renderer, std::string& error);

// The pointer to the object at `path` ("/Levels/Level1/Road", segments may carry "[k]") in a
// scene file's JSON, and to its component of type `type`; throws std::runtime_error with one
// line when the object or component is not written in the file itself (for example when it
// comes from a template).
std::string componentPointer(const nlohmann::json& scene, const std::string& path,
                             const std::string& type);

// A float as JSON in its shortest form (0.1f is 0.1, not 0.10000000149011612).
nlohmann::json shortestNumber(float value);

}  // namespace sawline
