/*
 * Builds a scene from JSON in two passes. The first creates objects and loads component fields,
 * queuing references as text with their JSON location; the second looks the texts up, so a
 * reference may name an object that comes later in the file. Each file has its own builder, and
 * one loader shared by them supplies templates, building and resolving a template in full the
 * first time it is needed. Checks on the built components run last, when references have been
 * filled in. A failure throws out of the whole load, and the unfinished scene is destroyed on the
 * way.
 */
#include "platform/scenedata.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/json_file.h"
#include "platform/object.h"
#include "platform/physics_settings_block.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string inQuotes(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Escapes a key for use as one JSON Pointer step: "a/b~c" becomes "a~1b~0c". Working character by
// character keeps the '~' written for a '/' from being escaped a second time.
std::string escapePointer(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

class Loader;

// Builds the objects of one file and resolves its references.
class FileBuilder final : public LoadContext {
  public:
    FileBuilder(Loader& loader, std::string display, std::string origin, bool isTemplate)
        : loader_(loader),
          display_(std::move(display)),
          origin_(std::move(origin)),
          template_(isTemplate) {}

    // Reports at the current path, so callers push the offending key before failing. Nothing pops
    // the path after a throw; the load is over by then.
    [[noreturn]] void fail(const std::string& what) const override {
        throw LoadError(display_ + ": " + pointer() + ": " + what);
    }
    // For errors found when path_ no longer points at the cause, such as references resolved after
    // building; the caller passes the location it saved earlier.
    [[noreturn]] void failAt(const std::string& location, const std::string& what) const {
        throw LoadError(display_ + ": " + location + ": " + what);
    }
    // Steps are stored with their leading slash, so pointer() only has to join them. Every push
    // needs a pop on the normal way out, or later errors would name the wrong place.
    void push(std::string_view key) override { path_.push_back("/" + escapePointer(key)); }
    void push(std::size_t index) override { path_.push_back("/" + std::to_string(index)); }
    void pop() override { path_.pop_back(); }
    // Pushing "objects", 2 and "name" gives "/objects/2/name"; an empty path gives "/".
    std::string pointer() const {
        std::string p;
        for (const auto& s : path_)
            p += s;
        return p.empty() ? "/" : p;
    }

    // Captures pointer() now, because the path has been popped again by the time resolve() runs.
    void requestObject(std::string text, std::function<void(Object*)> assign) override {
        requests_.push_back(Request{std::move(text), pointer(), std::move(assign), {}, nullptr});
    }
    // Keeping the address of `expected` is fine: type_info objects live until the program ends.
    void requestComponent(std::string text, const std::type_info& expected,
                          std::function<bool(Component*)> accept) override {
        requests_.push_back(Request{std::move(text), pointer(), {}, std::move(accept), &expected});
    }
    fs::path resolveFile(const std::string& ref, std::string_view extension) override;
    std::string displayName(const fs::path& file) const override;
    AssetCache& assets() override;

    void buildScene(const json& doc);
    Object* buildTemplate(const json& doc);
    void resolve();
    void runChecks() const;

  private:
    // A reference waiting for resolve(). One of the two callbacks is set, and resolveOne() tells
    // the kinds apart by whether assignObject is set; `expected` is null for object references.
    struct Request {
        std::string text;
        std::string location;
        std::function<void(Object*)> assignObject;
        std::function<bool(Component*)> acceptComponent;
        const std::type_info* expected;
    };

    void loadPhysics(const json& j);
    Object* buildObject(const json& j, Object* parent);
    Object* buildInstance(const json& j, Object* parent);
    void applyObjectKeys(Object& obj, const json& j);
    void buildComponents(Object& obj, const json& list);
    // `component`: the entry may also switch the component off with "enabled".
    void loadFields(Component& c, const json& entry, const std::set<std::string>& skip,
                    bool component = true);
    void applyOverrides(Object& root, const json& overrides);
    void buildChildren(Object& obj, const json& j);
    Object* findInSpace(std::string_view path, const std::string& location) const;
    Object* findBelow(Object& root, std::string_view relPath, const std::string& location) const;
    void resolveOne(const Request& r);
    std::string expectedName(const std::type_info& t) const;

    Loader& loader_;
    std::string display_;
    // The template's normalized path relative to the content root, empty for the scene file. It is
    // handed to the scene with the template's root object.
    std::string origin_;
    // Decides how objects are created, whether instances are allowed and which roots a "/..."
    // reference starts from.
    bool template_;
    std::vector<std::string> path_;
    std::vector<Request> requests_;
    std::vector<Object*> roots_;
    // Components to check at the end, with the location to blame. The pointers are not owned, so
    // the scene must outlive the builder. A component appears again for each override that touches
    // it.
    std::vector<std::pair<Component*, std::string>> components_;
};

// State shared by the builders of one scene load. It owns the template builders, because their
// checks are still to run after the templates have been built.
class Loader {
  public:
    Loader(Runtime& runtime, Scene& scene) : runtime_(runtime), scene_(scene) {
        std::error_code ec;
        // The root is made canonical once so that later containment tests compare like with like.
        // If that fails, the configured path is used as it stands.
        contentRoot_ = fs::weakly_canonical(runtime.config().contentRoot, ec);
        if (ec) contentRoot_ = runtime.config().contentRoot;
    }

    Runtime& runtime() { return runtime_; }
    Scene& scene() { return scene_; }
    const Registry& registry() const { return runtime_.registry(); }

    // Shortens paths for messages: with the root at /data/content, the file
    // /data/content/levels/a.json shows as "content/levels/a.json". A file outside the root keeps
    // the path it was given.
    std::string display(const fs::path& file) const {
        std::error_code ec;
        fs::path canon = fs::weakly_canonical(file, ec);
        fs::path rel = canon.lexically_relative(contentRoot_);
        if (!ec && !rel.empty() && *rel.begin() != "..")
            return (contentRoot_.filename() / rel).string();
        return file.string();
    }

    // Full path of a file named relative to the content root; fails when it leaves the root.
    fs::path contentFile(const std::string& ref, std::string_view extension,
                         const FileBuilder& from, const std::string& location,
                         std::string* origin) const {
        fs::path rel(ref);
        if (rel.is_absolute() || ref.empty())
            from.failAt(location, "file reference " + inQuotes(ref) +
                                      " must be a path relative to the content root");
        // Folds "." and ".." by text alone: "templates/x/../saw.json" becomes
        // "templates/saw.json", while a path that climbs out keeps a leading "..", which is tested
        // below.
        fs::path normal = rel.lexically_normal();
        std::error_code ec;
        // Follows symbolic links, which the textual form can't see, so a link inside the root that
        // points outside it is refused as well.
        fs::path full = fs::weakly_canonical(contentRoot_ / normal, ec);
        fs::path inside = full.lexically_relative(contentRoot_);
        if (ec || normal.empty() || *normal.begin() == ".." || inside.empty() ||
            *inside.begin() == "..")
            from.failAt(location, "file reference " + inQuotes(ref) + " leaves the content root");
        // `extension` includes the dot, as in ".json", because that is what path::extension()
        // returns.
        if (normal.extension() != extension)
            from.failAt(location, "file reference " + inQuotes(ref) + " is not a " +
                                      std::string(extension) + " file");
        if (!fs::is_regular_file(full))
            from.failAt(location, "file " + inQuotes(normal.generic_string()) + " does not exist");
        // The normalized spelling with forward slashes, so different spellings of one file give
        // the same template key.
        if (origin) *origin = normal.generic_string();
        return full;
    }

    // The root of a template file named relative to the content root; loads it once per scene.
    Object* templateRoot(const std::string& ref, const FileBuilder& from,
                         const std::string& location) {
        std::string origin;
        fs::path rel(ref);
        // Normalizes the text first, so "templates/./saw.json" finds the template loaded as
        // "templates/saw.json" without going to the disk.
        if (Object* t = scene_.findTemplate(rel.lexically_normal().generic_string())) return t;
        fs::path full = contentFile(ref, ".json", from, location, &origin);
        if (Object* t = scene_.findTemplate(origin)) return t;
        json doc = readJsonFile(full, display(full));
        auto builder = std::make_unique<FileBuilder>(*this, display(full), origin, true);
        // Taken before the pointer is moved into the list. It stays valid when b.resolve() loads
        // further templates and the list grows, since only the unique_ptrs move and not the
        // builders.
        FileBuilder& b = *builder;
        builders_.push_back(std::move(builder));
        Object* root = b.buildTemplate(doc);
        // Runs after the root is complete, because paths inside the template are looked up from
        // it. Templates can't hold instances, so one template loads another only from this step,
        // never halfway through building its own objects.
        b.resolve();
        return root;
    }

    void runChecks() const {
        for (const auto& b : builders_)
            b->runChecks();
    }

  private:
    Runtime& runtime_;
    Scene& scene_;
    fs::path contentRoot_;
    std::vector<std::unique_ptr<FileBuilder>> builders_;
};

fs::path FileBuilder::resolveFile(const std::string& ref, std::string_view extension) {
    return loader_.contentFile(ref, extension, *this, pointer(), nullptr);
}

std::string FileBuilder::displayName(const fs::path& file) const {
    return loader_.display(file);
}

AssetCache& FileBuilder::assets() {
    return loader_.runtime().assets();
}

// The message carries the builder's current path, so call it after pushing the key or index that
// holds `j`.
void requireObject(const json& j, const FileBuilder& b, std::string_view what) {
    if (!j.is_object()) b.fail("expected " + std::string(what) + " (a JSON object)");
}

// Rejects keys outside the list, so a misspelt "postion" stops the load instead of being silently
// ignored.
void checkKeys(const json& j, std::initializer_list<std::string_view> allowed, FileBuilder& b,
               std::string_view what) {
    for (const auto& [key, value] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
            std::string list;
            for (auto a : allowed)
                list += (list.empty() ? "" : ", ") + std::string(a);
            // Makes the error point at the unknown key itself. No pop is needed because fail()
            // throws.
            b.push(key);
            b.fail("unknown key " + inQuotes(key) + " in " + std::string(what) +
                   " (known: " + list + ")");
        }
    }
}

// Gives a type's check a way to fail at the right place after the builder's path has moved on.
// Location "/objects/0/components/1" with field "speed" reports "/objects/0/components/1/speed";
// an empty field name reports the component itself.
class CheckContext final : public SceneCheck {
  public:
    CheckContext(const FileBuilder& b, std::string location)
        : b_(b), location_(std::move(location)) {}
    [[noreturn]] void fail(const std::string& field, const std::string& what) const override {
        b_.failAt(location_ + (field.empty() ? "" : "/" + escapePointer(field)), what);
    }

  private:
    const FileBuilder& b_;
    std::string location_;
};

void FileBuilder::buildScene(const json& doc) {
    requireObject(doc, *this, "a scene");
    checkKeys(doc, {"objects", "physics"}, *this, "a scene");
    if (!doc.contains("objects")) fail("a scene needs an \"objects\" array");
    if (doc.contains("physics")) {
        push("physics");
        loadPhysics(doc["physics"]);
        pop();
    }
    const json& objects = doc["objects"];
    push("objects");
    if (!objects.is_array()) fail("expected an array of objects");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        push(i);
        roots_.push_back(buildObject(objects[i], nullptr));
        pop();
    }
    pop();
}

// Reads the settings through a temporary component, so they get the same field loading and checks
// as any component. It belongs to no object and is destroyed on return; only its settings are
// kept.
void FileBuilder::loadPhysics(const json& j) {
    requireObject(j, *this, "physics settings");
    const TypeInfo* type = loader_.registry().find<PhysicsSettingsBlock>();
    if (!type) fail("this build has no physics settings to load");
    std::unique_ptr<Component> made = loader_.registry().create(*type);
    // The cast on the next line relies on this type being the one registered for
    // PhysicsSettingsBlock.
    auto& block = static_cast<PhysicsSettingsBlock&>(*made);
    block.sceneBlock = true;
    // The false makes "enabled" an ordinary key here: it is an error unless the block has a field
    // of that name.
    loadFields(block, j, {}, false);
    // Checked here and not with the other components, because the block is gone before
    // runChecks(). Checking before the assignment keeps rejected values out of the scene.
    type->check(block, CheckContext(*this, pointer()));
    loader_.scene().physicsSettings() = block.settings();
}

Object* FileBuilder::buildTemplate(const json& doc) {
    requireObject(doc, *this, "a template");
    checkKeys(doc, {"object"}, *this, "a template");
    if (!doc.contains("object")) fail("a template needs an \"object\"");
    push("object");
    Object* root = buildObject(doc["object"], nullptr);
    pop();
    // References inside the template start from this list, so it must be filled before resolve().
    roots_.push_back(root);
    return root;
}

// Creates the object before its components and children, which need it to attach to. An entry with
// an "instance" key takes the other route and has its own set of allowed keys.
Object* FileBuilder::buildObject(const json& j, Object* parent) {
    requireObject(j, *this, "an object");
    if (j.contains("instance")) return buildInstance(j, parent);
    checkKeys(j,
              {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
               "children"},
              *this, "an object");
    if (!j.contains("name") || !j["name"].is_string()) fail("an object needs a \"name\" string");
    std::string name = j["name"].get<std::string>();
    // References use '/' between names and '#' before a component type, so a name containing
    // either could not be addressed.
    if (name.empty() || name.find_first_of("/#:") != std::string::npos) {
        push("name");
        fail("object name " + inQuotes(name) + " must be non-empty and contain no '/', '#' or ':'");
    }
    // Only the template's root carries the file's origin; objects below it get an empty one.
    Object* obj = template_
                      ? loader_.scene().createTemplateObject(name, parent, parent ? "" : origin_)
                      : loader_.scene().createObject(name, parent);
    applyObjectKeys(*obj, j);
    if (j.contains("components")) {
        push("components");
        buildComponents(*obj, j["components"]);
        pop();
    }
    buildChildren(*obj, j);
    return obj;
}

// Copies a template, then applies the differences in a fixed order: name, object keys, overrides,
// extra children. Keys that are absent keep the template's values.
Object* FileBuilder::buildInstance(const json& j, Object* parent) {
    checkKeys(j,
              {"instance", "name", "tag", "layer", "active", "position", "rotation", "scale",
               "override", "children"},
              *this, "an instance");
    push("instance");
    if (template_) fail("instances of templates are only allowed in scene files");
    if (!j["instance"].is_string())
        fail("expected a template file such as \"templates/gate.json\"");
    // The template is fully built and its references are resolved before this returns, so the copy
    // starts from finished objects.
    Object* original = loader_.templateRoot(j["instance"].get<std::string>(), *this, pointer());
    pop();
    // The copied components are not queued for checks here. The template's builder checks the
    // originals, and an override queues the component it changes.
    Object* obj = loader_.scene().instantiate(*original, parent);
    if (j.contains("name")) {
        push("name");
        if (!j["name"].is_string()) fail("expected a string");
        std::string name = j["name"].get<std::string>();
        if (name.empty() || name.find_first_of("/#:") != std::string::npos)
            fail("object name " + inQuotes(name) +
                 " must be non-empty and contain no '/', '#' or ':'");
        obj->setName(name);
        pop();
    }
    applyObjectKeys(*obj, j);
    if (j.contains("override")) {
        push("override");
        // Done before the extra children are added, so override paths see just the objects that
        // came from the template.
        applyOverrides(*obj, j["override"]);
        pop();
    }
    buildChildren(*obj, j);
    return obj;
}

// Touches only what the JSON mentions, which lets it serve both new objects, which keep their
// defaults, and instances, which keep the template's values.
void FileBuilder::applyObjectKeys(Object& obj, const json& j) {
    if (j.contains("tag")) {
        push("tag");
        std::string tag;
        Codec<std::string>::load(tag, j["tag"], *this);
        if (tag.empty()) fail("a tag cannot be empty (\"Untagged\" is the no-tag value)");
        obj.setTag(tag);
        pop();
    }
    if (j.contains("layer")) {
        push("layer");
        int layer = 0;
        Codec<int>::load(layer, j["layer"], *this);
        // Both ends are allowed: 0 and 31 pass, -1 and 32 fail.
        if (layer < 0 || layer > 31) fail("a layer is a number from 0 to 31");
        obj.setLayer(layer);
        pop();
    }
    if (j.contains("active")) {
        push("active");
        bool active = true;
        Codec<bool>::load(active, j["active"], *this);
        obj.setActive(active);
        pop();
    }
    Transform& t = obj.transform();
    if (j.contains("position")) {
        push("position");
        Vec3 p;
        Codec<Vec3>::load(p, j["position"], *this);
        t.setLocalPosition(p);
        pop();
    }
    if (j.contains("rotation")) {
        push("rotation");
        Quat q;
        Codec<Quat>::load(q, j["rotation"], *this);
        t.setLocalRotation(q);
        pop();
    }
    if (j.contains("scale")) {
        push("scale");
        Vec3 s;
        Codec<Vec3>::load(s, j["scale"], *this);
        t.setLocalScale(s);
        pop();
    }
}

// Recurses through buildObject(), so a child may itself be an instance when the file is a scene. A
// missing key simply means no extra children.
void FileBuilder::buildChildren(Object& obj, const json& j) {
    if (!j.contains("children")) return;
    push("children");
    const json& children = j["children"];
    if (!children.is_array()) fail("expected an array of objects");
    for (std::size_t i = 0; i < children.size(); ++i) {
        push(i);
        buildObject(children[i], &obj);
        pop();
    }
    pop();
}

void FileBuilder::buildComponents(Object& obj, const json& list) {
    if (!list.is_array()) fail("expected an array of components");
    for (std::size_t i = 0; i < list.size(); ++i) {
        push(i);
        const json& entry = list[i];
        requireObject(entry, *this, "a component");
        if (!entry.contains("type") || !entry["type"].is_string())
            fail("a component needs a \"type\" string");
        std::string typeName = entry["type"].get<std::string>();
        const TypeInfo* type = loader_.registry().find(typeName);
        if (!type) {
            push("type");
            fail("unknown component type " + inQuotes(typeName));
        }
        // An abstract type can't be created, but it can still be named in an override or a
        // reference, where it matches derived components.
        if (type->isAbstract()) {
            push("type");
            fail("component type " + inQuotes(typeName) + " is abstract and cannot be created");
        }
        Component* c = obj.addComponent(loader_.registry().create(*type));
        // "type" has been used already and is not a field, so without the skip it would be
        // rejected as unknown.
        loadFields(*c, entry, {"type"});
        // Recorded while the index is still on the path, so a failed check can name this entry.
        components_.emplace_back(c, pointer());
        pop();
    }
}

// Goes through the JSON keys and not the type's fields: unknown keys become errors, and fields
// that are not mentioned keep the value they had, which for an override is the template's.
void FileBuilder::loadFields(Component& c, const json& entry, const std::set<std::string>& skip,
                             bool component) {
    const TypeInfo& type = c.type();
    for (const auto& [key, value] : entry.items()) {
        if (skip.count(key)) continue;
        push(key);
        if (component && key == "enabled") {
            bool enabled = true;
            Codec<bool>::load(enabled, value, *this);
            c.setEnabled(enabled);
            pop();
            continue;
        }
        const FieldBase* f = type.field(key);
        if (!f) {
            std::string known;
            for (const FieldBase* kf : type.fields())
                known += (known.empty() ? "" : ", ") + kf->name();
            fail("unknown field " + inQuotes(key) + " of " + type.name() +
                 (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
        }
        // A reference field may queue a request through this context, so its key must still be on
        // the path for the saved location to be right.
        f->load(c, value, *this);
        pop();
    }
}

// The key "Blade/Tip#Spinner" means the Spinner on the object Blade/Tip below the instance's root;
// "#Spinner" means the root itself. In error locations the slash is escaped, as in
// "/override/Blade~1Tip#Spinner".
void FileBuilder::applyOverrides(Object& root, const json& overrides) {
    requireObject(overrides, *this, "overrides keyed by \"Path/Inside#Type\"");
    // The JSON library keeps object keys sorted, so overrides are applied in key order and not in
    // the order written in the file.
    for (const auto& [key, fields] : overrides.items()) {
        push(key);
        std::size_t hash = key.find('#');
        if (hash == std::string::npos)
            fail("an override key names a component: \"Child/Path#Type\"");
        std::string rel = key.substr(0, hash);
        std::string typeName = key.substr(hash + 1);
        Object* target = rel.empty() ? &root : findBelow(root, rel, pointer());
        const TypeInfo* type = loader_.registry().find(typeName);
        if (!type) fail("unknown component type " + inQuotes(typeName));
        Component* comp = nullptr;
        // The first match in component order wins, and a base type's name matches a derived
        // component. A second component of the same type can't be reached this way.
        for (const auto& c : target->components()) {
            if (c->type().isA(*type)) {
                comp = c.get();
                break;
            }
        }
        if (!comp)
            fail("object " + inQuotes(target->path()) + " has no " + typeName + " component");
        requireObject(fields, *this, "the fields to set");
        // Nothing is skipped, so "type" is not accepted here unless it is a field; "enabled" still
        // switches the component.
        loadFields(*comp, fields, {});
        // Queued again with the override's location, so a bad value is blamed on the override and
        // not on the template.
        components_.emplace_back(comp, pointer());
        pop();
    }
}

// Follows the path one child name at a time; an empty path returns `root` itself. For "Arm/Blade"
// it finds Arm among root's children, then Blade among Arm's.
Object* FileBuilder::findBelow(Object& root, std::string_view relPath,
                               const std::string& location) const {
    Object* at = &root;
    while (!relPath.empty()) {
        std::size_t slash = relPath.find('/');
        std::string_view name = relPath.substr(0, slash);
        Object* found = nullptr;
        int matches = 0;
        // Looks at all the children instead of stopping at the first match, because duplicate
        // names must be reported and not settled by order.
        for (Object* c : at->children()) {
            if (c->name() == name) {
                found = found ? found : c;
                ++matches;
            }
        }
        if (!found)
            failAt(location,
                   "no object named " + inQuotes(name) + " under " + inQuotes(at->path()));
        if (matches > 1)
            failAt(location, "ambiguous: " + inQuotes(at->path()) + " has " +
                                 std::to_string(matches) + " children named " + inQuotes(name));
        at = found;
        relPath = slash == std::string_view::npos ? std::string_view{} : relPath.substr(slash + 1);
    }
    return at;
}

// `path` must begin with '/', which resolveOne() has tested. The first name picks a root object
// and findBelow() walks the rest.
Object* FileBuilder::findInSpace(std::string_view path, const std::string& location) const {
    path.remove_prefix(1);  // the leading '/'
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // A template sees just its own root, so its references can't depend on the scene that happens
    // to use it.
    const std::vector<Object*>& roots = template_ ? roots_ : loader_.scene().roots();
    Object* found = nullptr;
    int matches = 0;
    for (Object* r : roots) {
        if (r->name() == first) {
            found = found ? found : r;
            ++matches;
        }
    }
    if (!found) {
        failAt(location, template_
                             ? "no object named " + inQuotes(first) + " at the template's root"
                             : "no object named " + inQuotes(first) + " at the scene root");
    }
    if (matches > 1)
        failAt(location, "ambiguous: " + std::to_string(matches) + " root objects are named " +
                             inQuotes(first));
    return findBelow(*found, rest, location);
}

// Used for messages only, so a type that isn't registered gets a general phrase instead of an
// error.
std::string FileBuilder::expectedName(const std::type_info& t) const {
    if (const TypeInfo* info = loader_.registry().find(std::type_index(t))) return info->name();
    return "component of the field's type";
}

// Call it once the file's objects are all built. Requests are handled in the order they were
// queued.
void FileBuilder::resolve() {
    for (std::size_t i = 0; i < requests_.size(); ++i)
        resolveOne(requests_[i]);
    requests_.clear();
}

void FileBuilder::resolveOne(const Request& r) {
    std::string text = r.text;
    std::string typeName;
    // Cuts off the type first, so the tests below see the bare path: "/HUD/Score#Label" gives
    // "/HUD/Score" and "Label". The same works after a template file name.
    if (auto hash = text.find('#'); hash != std::string::npos) {
        typeName = text.substr(hash + 1);
        text = text.substr(0, hash);
    }
    Object* obj = nullptr;
    if (!text.empty() && text.front() == '/') {
        obj = findInSpace(text, r.location);
    } else if (text.size() > 5 && text.ends_with(".json")) {
        // May load the template at this point if nothing has used it before.
        obj = loader_.templateRoot(text, *this, r.location);
    } else {
        failAt(r.location,
               "unresolved reference " + inQuotes(r.text) +
                   ": expected \"/Path/To/Object\" or a template file \"templates/x.json\"");
    }
    // An object field takes the object as a whole, so a "#Type" suffix is an error here and is not
    // ignored.
    if (r.assignObject) {
        if (!typeName.empty())
            failAt(r.location,
                   "expected an object reference, got the component reference " + inQuotes(r.text));
        r.assignObject(obj);
        return;
    }
    std::string expected = expectedName(*r.expected);
    if (!typeName.empty()) {
        const TypeInfo* type = loader_.registry().find(typeName);
        if (!type)
            failAt(r.location,
                   "unknown component type " + inQuotes(typeName) + " in " + inQuotes(r.text));
        // The first component of the named type decides. If the field refuses it, the load fails,
        // even if a later component would have fitted.
        for (const auto& c : obj->components()) {
            if (c->type().isA(*type)) {
                if (!r.acceptComponent(c.get()))
                    failAt(r.location, "expected a reference to a " + expected + ", but " +
                                           inQuotes(r.text) + " names a " + typeName);
                return;
            }
        }
        failAt(r.location, "object " + inQuotes(text) + " has no " + typeName + " component");
    }
    // With no type named, components are offered in order until the field accepts one, so the
    // order on the object decides between several that fit.
    for (const auto& c : obj->components()) {
        if (r.acceptComponent(c.get())) return;
    }
    failAt(r.location, "object " + inQuotes(text) + " has no " + expected + " component");
}

// Run it after resolve(), so that checks can look at references as well as plain values.
void FileBuilder::runChecks() const {
    for (const auto& [c, location] : components_)
        c->type().check(*c, CheckContext(*this, location));
}

}  // namespace

std::unique_ptr<Scene> loadSceneFile(Runtime& runtime, const fs::path& file) {
    // The scene is named after the file without its extension: "levels/one.json" gives "one".
    auto scene = std::make_unique<Scene>(runtime, file.stem().string());
    Loader loader(runtime, *scene);
    std::string display = loader.display(file);
    json doc = readJsonFile(file, display);
    // This builder is not in the loader's list, which is why its checks and the loader's are run
    // separately below. It and the loader hold pointers into the scene and are destroyed before
    // the caller gets it.
    FileBuilder builder(loader, display, "", false);
    builder.buildScene(doc);
    builder.resolve();
    builder.runChecks();
    loader.runChecks();
    return scene;
}

// Uses the same keys that loadFields() reads, but leaves out the component's type. A field named
// "enabled" would replace the switch's value, since fields are written after it.
json dumpComponent(const Component& c) {
    json out = json::object();
    out["enabled"] = c.enabled();
    for (const FieldBase* f : c.type().fields())
        out[f->name()] = f->dump(c);
    return out;
}

}  // namespace sawline
