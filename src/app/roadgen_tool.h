#pragma once
// The road-building level tool: loads a scene headless, builds the road of one object with one
// of its generators, rebuilds its mesh, and reports the result as JSON.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace sawline {

struct RoadgenOptions {
    std::filesystem::path contentRoot;
    std::string scene;   // a scene name under contentRoot/scenes, or a .json path
    std::string object;  // path of the road object, "/Road"
    // "zigzag" or "random"; empty: the zig-zag generator when the object has one, else the
    // random one (the generator the mesh rebuild notifies).
    std::string generator;
    std::uint64_t seed = 1;
    // Write the generated path (and the mesh settings the generator hands over) back into the
    // scene file; only the fields whose values changed are touched.
    bool write = false;
    std::filesystem::path obj;  // export the built mesh as a Wavefront OBJ (and .mtl)
};

struct RoadgenResult {
    int exitCode = 0;       // 0 built, 1 bad input (flags, scene, object, missing components)
    std::string error;      // one line when exitCode != 0
    nlohmann::json report;  // present when the road was built
};

RoadgenResult buildRoad(const RoadgenOptions& options);

// Runs buildRoad and prints the report to stdout, or the error line to stderr.
int runRoadgenTool(const RoadgenOptions& options);

}  // namespace sawline
