/*
 * Keeps meshes and parsed JSON in maps by key; a mesh is built on its first request, while JSON
 * must be stored by the caller before a lookup can find it.
 */
#include "platform/assets.h"

#include "platform/mesh.h"

namespace sawline {

AssetCache::AssetCache() = default;
AssetCache::~AssetCache() = default;

std::shared_ptr<Mesh> AssetCache::primitive(const std::string& name) {
    auto it = primitives_.find(name);
    if (it != primitives_.end()) return it->second;
    std::shared_ptr<Mesh> mesh = Mesh::primitive(name);
    // A null mesh is not cached, so an unknown name is tried again on the next call.
    if (mesh) primitives_.emplace(name, mesh);
    return mesh;
}

const nlohmann::json* AssetCache::json(const std::filesystem::path& file) const {
    auto it = files_.find(file);
    return it == files_.end() ? nullptr : &it->second;
}

void AssetCache::storeJson(const std::filesystem::path& file, nlohmann::json value) {
    files_[file] = std::move(value);
}

}  // namespace sawline
