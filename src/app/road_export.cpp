/*
 * Writes a mesh as OBJ and MTL text, and finds where an object's component sits in the JSON of a
 * scene file. The exporter moves vertices into world space, mirrors x and then emits faces whose
 * material names match the ones it writes to the second file. The pointer search follows an object
 * path one segment at a time through nested child lists and throws at the first segment it cannot
 * settle. The two parts share no state; number shortening is a separate helper for values that go
 * into JSON.
 */
#include "app/road_export.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "platform/float_chars.h"
#include "platform/mesh.h"
#include "platform/renderers.h"
#include "platform/transform.h"

namespace sawline {

using nlohmann::json;

namespace {

// Names in OBJ and MTL lines end at white space, so "dark road" must become "dark_road". Both
// usemtl and newmtl have to go through this function, or the two files would no longer refer to
// the same material.
std::string objName(std::string name) {
    for (char& c : name)
        if (c == ' ' || c == '\t') c = '_';
    return name.empty() ? "material" : name;
}

// The order of the names follows the sub-mesh index, so it must change together with the order in
// which the mesh is built. Index 5 and above fall back to a number, such as "submesh5".
std::string groupName(int submesh) {
    static const char* names[] = {"surface", "underside", "walls", "kerbRight", "kerbLeft"};
    return submesh < 5 ? names[submesh] : "submesh" + std::to_string(submesh);
}

}  // namespace

json shortestNumber(float value) {
    // NaN and infinity have no decimal form to shorten and are passed on unchanged; nlohmann::json
    // writes them as null.
    if (!std::isfinite(value)) return value;
    return shortestDouble(value);
}

bool writeObj(const std::filesystem::path& file, const Mesh& mesh, const Transform& transform,
              const MeshRenderer* renderer, std::string& error) {
    std::filesystem::path mtl = file;
    mtl.replace_extension(".mtl");
    std::ofstream out(file, std::ios::trunc);
    std::ofstream materials(mtl, std::ios::trunc);
    if (!out || !materials) {
        error = "cannot write " + (!out ? file : mtl).string();
        return false;
    }
    // Nine significant digits are enough to read any float back as exactly the same value.
    out.precision(9);
    out << "# Sawline road mesh: " << mesh.vertices().size() << " vertices, "
        << mesh.triangleCount() << " triangles\n"
        << "# x mirrored from the game's left-handed frame; y up\n"
        << "mtllib " << mtl.filename().string() << "\n"
        << "o " << objName(mesh.name().empty() ? "Road" : mesh.name()) << "\n";
    const Vec3 scale = transform.lossyScale();
    // A negative scale product means the transform already mirrors the mesh. Together with the
    // mirrored x that makes two reflections, which cancel out, so the corner order is kept. Scale
    // (1,1,1) gives 1 and the corners are swapped; scale (-1,1,1) gives -1 and they are not.
    const bool flipped = scale.x * scale.y * scale.z < 0.0f;
    for (const Vec3& v : mesh.vertices()) {
        Vec3 w = transform.transformPoint(v);
        out << "v " << -w.x << ' ' << w.y << ' ' << w.z << '\n';
    }
    // Texture coordinates and normals are used only when there is one per vertex, because a face
    // corner refers to all three lists with the same index.
    const bool uvs = mesh.uvs().size() == mesh.vertices().size();
    const bool normals = mesh.normals().size() == mesh.vertices().size();
    if (uvs)
        for (const Vec2& t : mesh.uvs())
            out << "vt " << t.x << ' ' << t.y << '\n';
    if (normals)
        for (const Vec3& n : mesh.normals()) {
            // Normals get the same x mirroring as the positions, otherwise lighting would disagree
            // with the turned faces. They are normalised because OBJ readers expect unit length.
            Vec3 w = glm::normalize(transform.transformDirection(n));
            out << "vn " << -w.x << ' ' << w.y << ' ' << w.z << '\n';
        }
    // OBJ counts from 1, so index 0 becomes "1/1/1" with both lists, "1/1" with texture
    // coordinates alone and "1//1" with normals alone.
    auto corner = [&](std::uint32_t index) {
        const std::string i = std::to_string(index + 1);
        if (uvs && normals) return i + '/' + i + '/' + i;
        if (uvs) return i + '/' + i;
        if (normals) return i + "//" + i;
        return i;
    };
    for (int s = 0; s < mesh.submeshCount(); ++s) {
        const std::string material = renderer && !renderer->materials.empty()
                                         ? objName(renderer->materialFor(s).name)
                                         : "default";
        out << "g " << groupName(s) << "\nusemtl " << material << "\n";
        const std::vector<std::uint32_t>& tris = mesh.triangles(s);
        // Testing t + 2 keeps the loop within the list and skips an incomplete triple at the end:
        // 7 indices give two triangles.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            // Mirroring x turns every face over; swapping two corners turns it back.
            std::uint32_t a = tris[t], b = tris[t + 1], c = tris[t + 2];
            if (!flipped) std::swap(b, c);
            out << "f " << corner(a) << ' ' << corner(b) << ' ' << corner(c) << '\n';
        }
    }
    std::vector<std::string> written;
    // Sub-meshes may share a material, and each name should be defined once; the first colour seen
    // under a name is kept.
    auto addMaterial = [&](const std::string& name, Vec4 color) {
        if (std::find(written.begin(), written.end(), name) != written.end()) return;
        written.push_back(name);
        materials << "newmtl " << name << "\nKd " << color.r << ' ' << color.g << ' ' << color.b
                  << "\nd " << color.a << "\n\n";
    };
    // This must be the same test as the one that chooses the usemtl name, so that "default" is
    // defined exactly when the faces use it.
    if (renderer && !renderer->materials.empty()) {
        for (int s = 0; s < mesh.submeshCount(); ++s) {
            const Material& m = renderer->materialFor(s);
            addMaterial(objName(m.name), m.color);
        }
    } else {
        addMaterial("default", Vec4(1.0f));
    }
    if (!out || !materials) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

// Keeps two things in step: the list being searched and the pointer text that leads to it. For
// "/Levels/Road" the result looks like "/objects/0/children/2/components/1".
std::string componentPointer(const json& scene, const std::string& path, const std::string& type) {
    auto fail = [&](const std::string& what) { return std::runtime_error(path + ": " + what); };
    if (path.empty() || path.front() != '/') throw fail("the object path must start with /");
    const json* list = scene.contains("objects") ? &scene["objects"] : nullptr;
    std::string pointer = "/objects";
    std::size_t i = 1;
    const json* entry = nullptr;
    // The bound includes path.size(), so "/" or a trailing slash still yields one empty segment to
    // look up. The body therefore runs at least once, and entry is set when the loop ends.
    while (i <= path.size()) {
        std::size_t slash = path.find('/', i);
        std::string segment = path.substr(i, slash == std::string::npos ? slash : slash - i);
        i = slash == std::string::npos ? path.size() + 1 : slash + 1;
        int index = -1;
        if (!segment.empty() && segment.back() == ']') {
            std::size_t open = segment.rfind('[');
            if (open != std::string::npos) {
                // atoi stops at the closing bracket, so "Road[1]" gives index 1 and the name
                // "Road".
                index = std::atoi(segment.c_str() + open + 1);
                segment.resize(open);
            }
        }
        if (!list || !list->is_array())
            throw fail("no objects written under the parent of \"" + segment + "\" in the file");
        // The index counts among objects of the same name, not among all entries. With the names
        // Tree, Road, Road, "Road[1]" picks the second match, and the pointer gets its position in
        // the list, 2.
        std::vector<std::size_t> matches;
        for (std::size_t k = 0; k < list->size(); ++k)
            if ((*list)[k].is_object() && (*list)[k].value("name", "") == segment)
                matches.push_back(k);
        if (index < 0 && matches.size() > 1)
            throw fail("more than one object named \"" + segment + "\" (add an index, " + segment +
                       "[0])");
        const std::size_t pick = index < 0 ? 0 : static_cast<std::size_t>(index);
        if (pick >= matches.size())
            throw fail("no object named \"" + segment + "\" written in the file");
        entry = &(*list)[matches[pick]];
        pointer += "/" + std::to_string(matches[pick]);
        // The test applies to parents along the way as well, since children that come from a
        // template are not written in this file either.
        if (entry->contains("instance"))
            throw fail("\"" + segment + "\" is made from the template " +
                       entry->value("instance", "") +
                       "; only objects written in the scene file itself can be written back");
        // Descends only if another segment follows. An object without children leaves list null,
        // which the check at the top of the next round reports.
        if (i <= path.size()) {
            list = entry->contains("children") ? &(*entry)["children"] : nullptr;
            pointer += "/children";
        }
    }
    if (!entry->contains("components") || !(*entry)["components"].is_array())
        throw fail("the object lists no components in the file");
    const json& comps = (*entry)["components"];
    for (std::size_t k = 0; k < comps.size(); ++k)
        if (comps[k].is_object() && comps[k].value("type", "") == type)
            return pointer + "/components/" + std::to_string(k);
    throw fail("no " + type + " written on the object in the file");
}

}  // namespace sawline
