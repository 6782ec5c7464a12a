/*
 * Converts materials between JSON and the Material value, and describes the accepted JSON as a
 * schema. Loading takes either an object or a file name; a file is parsed once through the asset
 * cache, and both forms then go through loadObject, so the same keys and ranges apply. Errors are
 * raised through the load context, which for a file is wrapped so that the message names the place
 * inside that file.
 */
#include "platform/material.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include "platform/assets.h"
#include "platform/json_file.h"
#include "platform/schema.h"

namespace sawline {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The unknown-key check and the check in materialSchema both use this list. A new key also needs
// handling in loadObject, its error text, dump and the schema's properties.
constexpr std::string_view kKeys[] = {"name", "color", "emission", "unlit", "metallic", "texture"};

// Reports errors inside a material file at the file's own JSON location, prefixed by the
// location of the reference that named the file.
class MaterialFileContext final : public LoadContext {
  public:
    MaterialFileContext(LoadContext& outer, std::string display)
        : outer_(outer), display_(std::move(display)) {}

    // The pushed pieces are joined into a path: "color" followed by index 2 reads "/color/2", and
    // no pieces at all reads "/".
    [[noreturn]] void fail(const std::string& what) const override {
        std::string at;
        for (const auto& p : path_)
            at += p;
        std::string message =
            "material file " + display_ + ": " + (at.empty() ? "/" : at) + ": " + what;
        outer_.fail(message);
        throw LoadError(message);  // not reached: the outer context throws
    }
    // Each push needs a pop on the success path. After a failure the leftovers do not matter, as
    // the context lives for one load only.
    void push(std::string_view key) override { path_.push_back("/" + std::string(key)); }
    void push(std::size_t index) override { path_.push_back("/" + std::to_string(index)); }
    void pop() override { path_.pop_back(); }
    void requestObject(std::string, std::function<void(Object*)>) override {
        fail("a material file cannot refer to objects");
    }
    void requestComponent(std::string, const std::type_info&,
                          std::function<bool(Component*)>) override {
        fail("a material file cannot refer to components");
    }
    // File lookup, display names and the cache come from the outer context, so they work the same
    // for inline and file materials.
    fs::path resolveFile(const std::string& ref, std::string_view extension) override {
        return outer_.resolveFile(ref, extension);
    }
    std::string displayName(const fs::path& file) const override {
        return outer_.displayName(file);
    }
    AssetCache& assets() override { return outer_.assets(); }

  private:
    LoadContext& outer_;
    std::string display_;
    std::vector<std::string> path_;
};

// Reads count consecutive floats starting at the first channel. max also picks the message: colour
// passes 1, while emission passes the largest float and so has only a lower bound in practice.
void loadColorChannels(const float* channels, int count, float max, LoadContext& ctx) {
    for (int i = 0; i < count; ++i) {
        if (channels[i] < 0.0f || channels[i] > max) {
            ctx.fail(max > 1.0f ? "colour channels must not be negative"
                                : "colour channels must be between 0 and 1");
        }
    }
}

template <class T>
void loadMember(T& out, const json& obj, std::string_view key, LoadContext& ctx) {
    auto it = obj.find(key);
    // A missing key leaves out as it was, so callers must have put the default there already.
    if (it == obj.end()) return;
    ctx.push(key);
    Codec<T>::load(out, *it, ctx);
    ctx.pop();
}

void loadObject(Material& out, const json& v, LoadContext& ctx) {
    if (!v.is_object()) {
        ctx.fail(
            "expected a material: an object such as {\"color\": [1, 0, 0]} or a file "
            "such as \"materials/red.json\"");
    }
    // Runs before anything is loaded, so a misspelt key such as "colour" is an error and not a
    // silent default.
    for (const auto& [key, value] : v.items()) {
        if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
            ctx.push(key);
            ctx.fail("unknown key \"" + key +
                     "\" in a material (known: name, color, emission, unlit, metallic, texture)");
        }
    }
    loadMember(out.name, v, "name", ctx);
    loadMember(out.color, v, "color", ctx);
    // loadMember has already popped the key, so it is pushed again to locate a range error. If the
    // key was absent, this checks the default, which passes.
    ctx.push("color");
    loadColorChannels(&out.color.x, 4, 1.0f, ctx);
    ctx.pop();
    loadMember(out.emission, v, "emission", ctx);
    ctx.push("emission");
    loadColorChannels(&out.emission.x, 3, std::numeric_limits<float>::max(), ctx);
    ctx.pop();
    loadMember(out.unlit, v, "unlit", ctx);
    loadMember(out.metallic, v, "metallic", ctx);
    // Written as a negated range so that NaN fails too.
    if (!(out.metallic >= 0.0f && out.metallic <= 1.0f)) {
        ctx.push("metallic");
        ctx.fail("must be between 0 and 1");
    }
    // Null and a missing key both mean no texture, and null must not reach the string codec.
    if (auto it = v.find("texture"); it != v.end() && !it->is_null()) {
        ctx.push("texture");
        std::string texture;
        Codec<std::string>::load(texture, *it, ctx);
        if (texture.empty()) ctx.fail("a texture name must not be empty (use null for none)");
        out.texture = std::move(texture);
        ctx.pop();
    }
}

// Returns a reference into the cache. The first use of a file parses and stores it; later uses get
// the stored document without reading the disk.
const json& readMaterialFile(const fs::path& file, LoadContext& ctx) {
    AssetCache& cache = ctx.assets();
    if (const json* cached = cache.json(file)) return *cached;
    json parsed;
    try {
        parsed = readJsonFile(file, ctx.displayName(file));
    } catch (const LoadError& e) {
        // Raised again through ctx, so a file that is unreadable or malformed is reported against
        // the reference that named it.
        ctx.fail(std::string("material file ") + e.what());
    }
    cache.storeJson(file, std::move(parsed));
    return *cache.json(file);
}

}  // namespace

void Codec<Material>::load(Material& out, const json& v, LoadContext& ctx) {
    // Filling a local value leaves out untouched if loading fails, and gives absent keys the
    // Material defaults instead of whatever out held.
    Material m;
    if (v.is_string()) {
        fs::path file = ctx.resolveFile(v.get<std::string>(), ".json");
        const json& doc = readMaterialFile(file, ctx);
        MaterialFileContext fileCtx(ctx, ctx.displayName(file));
        // Set before loadObject, so a "name" key inside the file overrides the file's stem.
        m.name = file.stem().string();
        loadObject(m, doc, fileCtx);
    } else {
        loadObject(m, v, ctx);
    }
    out = std::move(m);
}

// An empty name and a zero metallic are left out because load restores them as defaults. A missing
// texture is written as null, which load accepts.
json Codec<Material>::dump(const Material& v) {
    json j = json::object();
    if (!v.name.empty()) j["name"] = v.name;
    j["color"] = Codec<Vec4>::dump(v.color);
    j["emission"] = Codec<Vec3>::dump(v.emission);
    j["unlit"] = v.unlit;
    if (v.metallic != 0.0f) j["metallic"] = v.metallic;
    j["texture"] = v.texture ? json(*v.texture) : json(nullptr);
    return j;
}

using ordered_json = nlohmann::ordered_json;

ordered_json materialSchema() {
    // minItems is fixed at 3 while maxItems varies, so color may have three or four channels and
    // emission exactly three.
    auto channels = [](int count, ordered_json bounds, ordered_json fallback) {
        ordered_json channel = {{"type", "number"}};
        channel.update(bounds);
        return ordered_json{{"type", "array"},
                            {"items", channel},
                            {"minItems", 3},
                            {"maxItems", count},
                            {"default", fallback}};
    };
    // The defaults come from a fresh Material, so the schema follows the struct when they change.
    Material m;
    ordered_json properties = {
        {"name",
         {{"type", "string"}, {"description", "a file's material is named after the file"}}},
        {"color", channels(4, {{"minimum", 0}, {"maximum", 1}}, Codec<Vec4>::dump(m.color))},
        {"emission", channels(3, {{"minimum", 0}}, Codec<Vec3>::dump(m.emission))},
        {"unlit", {{"type", "boolean"}, {"default", m.unlit}}},
        {"metallic",
         {{"type", "number"},
          {"minimum", 0},
          {"maximum", 1},
          {"default", m.metallic},
          {"description", "0 plain, up to 1 polished metal"}}},
        {"texture",
         {{"type", {"string", "null"}},
          {"minLength", 1},
          {"description", "a texture made in code, such as \"road_stripes\"; null for none"}}}};
    // Catches a key added to kKeys but not described above; it throws when the schema is built.
    for (std::string_view key : kKeys) {
        if (!properties.contains(key)) throw std::logic_error("material schema lacks a key");
    }
    return {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

// The two alternatives match the string and object branches of load, and the pattern asks for the
// extension that load passes to resolveFile.
ordered_json Codec<Material>::schema(SchemaBuilder& s) {
    return {{"anyOf",
             {{{"type", "string"}, {"pattern", "\\.json$"}, {"description", "a material file"}},
              s.define("material", materialSchema)}}};
}

}  // namespace sawline
