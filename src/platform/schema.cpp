/*
 * Turns the registry's component types and the codecs' value descriptions into one JSON Schema
 * document. contentSchema drives the work with a single SchemaBuilder: helpers return schema
 * fragments, and define stores the shared ones once under a name and hands back a "$ref". Some
 * fragments refer to a name before it is defined, so contentSchema must define those names before
 * it copies the definitions into "$defs". Component types and structural parts share that one set
 * of names, which is why a clash between them throws.
 */
#include "platform/schema.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeindex>

#include "platform/animator_controller.h"
#include "platform/codec.h"
#include "platform/component.h"
#include "platform/float_chars.h"
#include "platform/material.h"
#include "platform/physics_settings_block.h"
#include "platform/registry.h"

namespace sawline {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr const char* kDraft = "https://json-schema.org/draft/2020-12/schema";
// An object's name, and paths of names: absolute from the scene (or template) root, or
// relative below an instance's root in override keys.
constexpr const char* kName = "[^/#:]+";
// The path fragments carry no anchors, so each user adds "^" and "$". With them "/Yard/Gate"
// matches, while "/", "Yard" and "/Yard/" do not.
constexpr const char* kObjectPath = "(/[^/#:]+)+";
constexpr const char* kRelativePath = "[^/#:]+(/[^/#:]+)*";
// '#' is excluded because a "#Type" suffix may follow the file name in component references.
constexpr const char* kTemplateFile = "[^#]+\\.json";

// Only writes the pointer and does not check that the definition exists. The name goes in
// unescaped, so it must not contain '/' or '~', which JSON Pointer treats specially.
ordered_json ref(const std::string& definition) {
    return {{"$ref", "#/$defs/" + definition}};
}

ordered_json arrayOf(ordered_json items) {
    return {{"type", "array"}, {"items", std::move(items)}};
}

// Floats widened to double print as 0.10000000149011612: write them as the shortest decimal
// that reads back as the same float, as a level designer would type them.
void shortestFloats(ordered_json& j) {
    // 0.1f arrives as 0.10000000149011612, survives the trip through float unchanged and is
    // rewritten. A genuine double 0.1 comes back different and is left alone, as are NaN and
    // infinities.
    if (j.is_number_float()) {
        double d = j.get<double>();
        float f = static_cast<float>(d);
        if (static_cast<double>(f) != d || !std::isfinite(f)) return;
        j = shortestDouble(f);
    } else if (j.is_structured()) {
        // Iterating an object yields its values, so keys stay untouched while nested arrays and
        // objects are handled to the bottom.
        for (ordered_json& e : j)
            shortestFloats(e);
    }
}

// Builds a regex group: the names A and B give "(A|B)". Names are not escaped, so they must hold
// no regex characters.
std::string alternatives(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : "|") + n;
    return "(" + out + ")";
}

// The registered types scene data can create on objects (the physics block is the scene's).
std::vector<const TypeInfo*> concreteTypes(const Registry& registry) {
    // If the physics type is not registered, find gives null, the comparison excludes nothing, and
    // only abstract types are dropped.
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : registry.types()) {
        if (!t->isAbstract() && t != registry.find<PhysicsSettingsBlock>()) out.push_back(t);
    }
    return out;
}

// A component entry's fields: its type's own schema (type, enabled, every registered field with
// its default).
ordered_json componentSchema(const TypeInfo& type, SchemaBuilder& s) {
    // Defaults are read from a freshly created component. An abstract type cannot be created, so
    // its fields get no "default" and "enabled" falls back to true.
    std::unique_ptr<Component> sample = type.isAbstract() ? nullptr : s.registry().create(type);
    ordered_json properties = {
        {"type", {{"const", type.name()}}},
        {"enabled", {{"type", "boolean"}, {"default", sample ? sample->enabled() : true}}}};
    // The sample's value replaces a "default" that the field's own schema may have set, so the
    // type's initial value wins over the codec's.
    for (const FieldBase* f : type.fields()) {
        ordered_json field = f->schema(s);
        if (sample) {
            ordered_json fallback = f->dump(*sample);
            shortestFloats(fallback);
            field["default"] = std::move(fallback);
        }
        properties[f->name()] = std::move(field);
    }
    ordered_json out = {{"type", "object"}};
    std::string ops;
    for (const std::string& op : type.opNames())
        ops += (ops.empty() ? "" : ", ") + op;
    if (!ops.empty()) out["description"] = "operations: " + ops;
    out["properties"] = std::move(properties);
    // This looks only at the "properties" beside it, which is why "type" has to be listed here
    // even though componentEntry already tests it.
    out["additionalProperties"] = false;
    return out;
}

// Keys and values every object (plain or an instance) may set.
ordered_json objectKeys(SchemaBuilder& s) {
    // Merged into the caller's properties instead of being referenced, because plainObject and
    // instanceSchema each forbid keys they do not list. "name" is not required here: plainObject
    // adds that rule, an instance may omit it.
    return {{"name",
             {{"type", "string"},
              {"pattern", std::string("^") + kName + "$"},
              {"description", "non-empty, without '/', '#' or ':'"}}},
            {"tag",
             {{"type", "string"},
              {"minLength", 1},
              {"default", "Untagged"},
              {"description", "\"Untagged\" is the no-tag value"}}},
            {"layer", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}, {"default", 0}}},
            {"active", {{"type", "boolean"}, {"default", true}}},
            {"position", Codec<Vec3>::schema(s)},
            {"rotation", Codec<Quat>::schema(s)},
            {"scale", Codec<Vec3>::schema(s)}};
}

// A plain object, whose children are `children` (templates hold no instances).
ordered_json plainObject(SchemaBuilder& s, const std::string& children) {
    // `children` is the name of a definition, which makes the schema recursive: "sceneObject"
    // admits instances at any depth, "templateObject" admits only further plain objects.
    ordered_json properties = objectKeys(s);
    properties["components"] = arrayOf(ref("component"));
    properties["children"] = arrayOf(ref(children));
    return {{"type", "object"},
            {"required", ordered_json::array({"name"})},
            {"properties", std::move(properties)},
            {"additionalProperties", false}};
}

// "components" entries: the type names the fields.
ordered_json componentEntry(const Registry& registry, SchemaBuilder& s) {
    ordered_json names = ordered_json::array();
    ordered_json cases = ordered_json::array();
    for (const TypeInfo* t : concreteTypes(registry)) {
        names.push_back(t->name());
        // Without "required" in the condition, an entry lacking "type" would satisfy every "if"
        // vacuously and be held to all the component schemas at once.
        cases.push_back({{"if",
                          {{"required", ordered_json::array({"type"})},
                           {"properties", {{"type", {{"const", t->name()}}}}}}},
                         {"then", s.define(t->name(), [&] { return componentSchema(*t, s); })}});
    }
    // The "enum" is what rejects an unknown type: such an entry matches none of the conditions, so
    // "allOf" alone would let it through.
    return {{"type", "object"},
            {"required", ordered_json::array({"type"})},
            {"properties", {{"type", {{"enum", names}}}}},
            {"allOf", cases}};
}

// An instance's "override": fields of components inside the instance, keyed "Child/Path#Type"
// ("#Type" for the instance's root). The key's type finds the first component that is one, so
// its fields are those of any concrete type derived from it.
ordered_json overrideSchema(const Registry& registry, SchemaBuilder& s) {
    std::vector<std::string> named;
    ordered_json patterns = ordered_json::object();
    for (const TypeInfo* t : registry.types()) {
        ordered_json variants = ordered_json::array();
        for (const TypeInfo* c : concreteTypes(registry)) {
            if (c->isA(*t))
                variants.push_back(s.define(c->name(), [&] { return componentSchema(*c, s); }));
        }
        // A type without a concrete descendant gets neither a pattern nor a place in the list of
        // names, so a key that uses it fails "propertyNames".
        if (variants.empty()) continue;
        named.push_back(t->name());
        ordered_json fields =
            variants.size() == 1 ? variants[0] : ordered_json{{"anyOf", variants}};
        // The component schemas allow "type", but here the key has already named it, so an entry
        // that repeats it is refused. Draft 2020-12 applies keywords that stand beside a "$ref",
        // so this works for a single variant too.
        fields["not"] = {{"required", ordered_json::array({"type"})}};
        // Patterns are searched for anywhere in the key, so both ends matter: "#Gate$" matches
        // "Yard/Door#Gate" but neither "#BigGate" nor "#GateLock". The part before '#' is checked
        // by "propertyNames".
        patterns["#" + t->name() + "$"] = std::move(fields);
    }
    return {{"type", "object"},
            {"description", "component fields keyed \"Child/Path#Type\" (\"#Type\" for the root)"},
            {"propertyNames",
             {{"pattern", std::string("^(") + kRelativePath + ")?#" + alternatives(named) + "$"}}},
            {"patternProperties", std::move(patterns)}};
}

ordered_json instanceSchema(SchemaBuilder& s, const Registry& registry) {
    ordered_json properties = {
        {"instance",
         {{"type", "string"},
          {"pattern", std::string("^") + kTemplateFile + "$"},
          {"description", "a template file, such as \"templates/gate.json\""}}}};
    // An instance takes the common object keys but no "components": component fields inside it are
    // changed through "override".
    properties.update(objectKeys(s));
    properties["override"] = s.define("override", [&] { return overrideSchema(registry, s); });
    properties["children"] = arrayOf(ref("sceneObject"));
    return {{"type", "object"},
            {"required", ordered_json::array({"instance"})},
            {"properties", std::move(properties)},
            {"additionalProperties", false}};
}

// The scene's "physics" block: the fields of the registered type PhysicsSettings.
ordered_json physicsSchema(SchemaBuilder& s) {
    const TypeInfo* type = s.registry().find<PhysicsSettingsBlock>();
    // Without a registered physics type there are no fields to list, so any object is accepted.
    if (!type) return {{"type", "object"}};
    ordered_json out = componentSchema(*type, s);
    // The block is not a component entry. With these two keys removed, "additionalProperties"
    // turns them into errors.
    out["properties"].erase("type");
    out["properties"].erase("enabled");
    return out;
}

// A whole file: `body`'s keys, and "$schema".
ordered_json fileSchema(ordered_json body) {
    // A body that forbids unlisted keys would otherwise reject a file for naming its schema.
    body["properties"]["$schema"] = schemaKeySchema();
    return body;
}

}  // namespace

ordered_json SchemaBuilder::define(const std::string& name,
                                   const std::function<ordered_json()>& make) {
    if (!definitions_.contains(name)) {
        definitions_[name] = nullptr;  // taken: a definition may refer to itself
        // The result goes into a local and the entry is looked up again afterwards: make may call
        // define itself, and an added entry can move the storage of an ordered_json object.
        ordered_json made = make();
        definitions_[name] = std::move(made);
    }
    return ref(name);
}

// Both spellings are accepted: members A = 0 and B = 1 give the values "A", "B", 0, 1.
ordered_json enumSchema(std::span<const EnumName> names) {
    ordered_json values = ordered_json::array();
    for (const EnumName& e : names)
        values.push_back(e.name);
    for (const EnumName& e : names)
        values.push_back(e.value);
    return {{"enum", values}, {"description", "a member's name or number"}};
}

ordered_json componentRefSchema(SchemaBuilder& s, const std::type_info& type) {
    // "#Type" may name the field's type, one derived from it or one it derives from; any type
    // when the field takes every component.
    const TypeInfo* expected = s.registry().find(std::type_index(type));
    // Used when the field's type is not itself registered: any identifier may then follow '#'.
    std::string typeName = "[A-Za-z_][A-Za-z0-9_]*";
    if (expected) {
        std::vector<std::string> related;
        for (const TypeInfo* t : s.registry().types()) {
            // Both directions count, since a reference may name a base of the field's type as well
            // as a type derived from it. Unrelated types are left out and so fail the pattern.
            if (t->isA(*expected) || expected->isA(*t)) related.push_back(t->name());
        }
        typeName = alternatives(related);
    }
    std::string what = expected ? "a " + expected->name() + " component" : "a component";
    // "pattern" constrains only strings, so null passes it and stands for an empty reference.
    return {
        {"type", {"string", "null"}},
        {"pattern",
         std::string("^(") + kObjectPath + "|" + kTemplateFile + ")(#" + typeName + ")?$"},
        {"description", what + ": \"/Path/To/Object#Type\", or \"/Path/To/Object\" for its first"}};
}

ordered_json objectRefSchema() {
    return {
        {"type", {"string", "null"}},
        {"pattern", std::string("^(") + kObjectPath + "|" + kTemplateFile + ")$"},
        {"description", "an object \"/Path/To/Object\" or a template file \"templates/x.json\""}};
}

ordered_json schemaKeySchema() {
    return {{"type", "string"}, {"description", "the schema this file follows"}};
}

ordered_json contentSchema(const Registry& registry) {
    SchemaBuilder s(registry);
    // "physics" is defined while this expression is evaluated, whereas "sceneObject" is only
    // referred to here and defined further down.
    ordered_json scene =
        fileSchema({{"type", "object"},
                    {"required", ordered_json::array({"objects"})},
                    {"properties",
                     {{"objects", arrayOf(ref("sceneObject"))},
                      {"physics", s.define("physics", [&] { return physicsSchema(s); })}}},
                    {"additionalProperties", false}});
    ordered_json templ = fileSchema({{"type", "object"},
                                     {"required", ordered_json::array({"object"})},
                                     {"properties", {{"object", ref("templateObject")}}},
                                     {"additionalProperties", false}});
    s.define("sceneFile", [&] { return scene; });
    s.define("templateFile", [&] { return templ; });
    s.define("materialFile", [] { return fileSchema(materialSchema()); });
    s.define("animatorFile", [] { return fileSchema(animatorControllerSchema()); });
    // The presence of "instance" picks one branch, so an object is checked against that form only.
    // A value that is not an object goes to "else", where the plain form rejects it.
    s.define("sceneObject", [] {
        return ordered_json{
            {"if", {{"type", "object"}, {"required", ordered_json::array({"instance"})}}},
            {"then", ref("instance")},
            {"else", ref("plainSceneObject")}};
    });
    s.define("plainSceneObject", [&] { return plainObject(s, "sceneObject"); });
    // Making "instance" makes "override", which defines the concrete component types. The
    // "component" definition below then reuses them.
    s.define("instance", [&] { return instanceSchema(s, registry); });
    s.define("templateObject", [&] { return plainObject(s, "templateObject"); });
    s.define("component", [&] { return componentEntry(registry, s); });

    // A type with one of these names would share its "$defs" entry, and define would silently
    // return whichever was made first. Add any new structural name to this list.
    for (const char* structural :
         {"sceneFile", "templateFile", "materialFile", "animatorFile", "sceneObject",
          "plainSceneObject", "instance", "templateObject", "component", "override", "physics",
          "material", "animatorController"}) {
        if (registry.find(structural))
            throw std::logic_error(std::string("a component type is named like the schema's \"") +
                                   structural + "\"");
    }

    // Nested through `otherwise`, these form a chain in which the first matching key wins:
    // "objects", then "object", then "layers". A file with none of them is checked as a material.
    auto kind = [](const char* key, const char* definition, ordered_json otherwise) {
        return ordered_json{{"if", {{"type", "object"}, {"required", ordered_json::array({key})}}},
                            {"then", ref(definition)},
                            {"else", std::move(otherwise)}};
    };
    ordered_json root = {{"$schema", kDraft},
                         {"title", "Sawline content"},
                         {"description",
                          "A scene (\"objects\"), a template (\"object\"), an animator controller "
                          "(\"layers\") or a material file. `sawline validate` checks what a "
                          "schema cannot: references, templates and each component's "
                          "requirements."}};
    root.update(
        kind("objects", "sceneFile",
             kind("object", "templateFile", kind("layers", "animatorFile", ref("materialFile")))));
    // This is a copy, so it must come after the last define call.
    root["$defs"] = s.definitions();
    return root;
}

}  // namespace sawline
