#pragma once
// Shared assets of a runtime: generated primitive meshes (one instance per name, so that many
// objects share a mesh and draw instanced) and parsed asset files by path.

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace sawline {

class Mesh;

class AssetCache {
  public:
    AssetCache();
    ~AssetCache();
    AssetCache(const AssetCache&) = delete;
    AssetCache& operator=(const AssetCache&) = delete;

    // The mesh of a primitive or shape name (Mesh::primitive), or null.
    std::shared_ptr<Mesh> primitive(const std::string& name);

    // A parsed JSON asset file, cached by path until the runtime ends.
    const nlohmann::json* json(const std::filesystem::path& file) const;
    void storeJson(const std::filesystem::path& file, nlohmann::json value);

  private:
    std::map<std::string, std::shared_ptr<Mesh>> primitives_;
    std::map<std::filesystem::path, nlohmann::json> files_;
};

}  // namespace sawline
