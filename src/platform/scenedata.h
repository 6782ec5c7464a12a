#pragma once
// Scene and template files: JSON under the content root, read through the component registry.
//
// Scene file:    {"objects": [OBJECT, ...], "physics": {...}}
// Template file: {"object": OBJECT}
// (Either may name its schema, "$schema": "../schema.json", which the file reader drops.)
// OBJECT:        {"name": "Gate", "tag": "gate", "layer": 0, "active": true,
//                 "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],
//                 "components": [{"type": "Gate", "enabled": true, "<field>": value, ...}],
//                 "children": [OBJECT, ...]}
//             or {"instance": "templates/gate.json", "name": ..., "active": ..., "position": ...,
//                 "rotation": ..., "scale": ..., "tag": ..., "layer": ...,
//                 "override": {"Path/Inside#Type": {"<field>": value}}, "children": [...]}
// References: "/Level1/Gate3/Top" (an object), "/UI/MoneyText#Text" (a component), "/UI/Money"
// for the first component of the field's type, "templates/saw.json" (a template's root), or
// null. Inside a template file, paths start at the template's root object.
//
// Any error (malformed JSON, unknown component or field, wrong type, unresolved or ambiguous
// reference, reference of the wrong kind, a file reference leaving the content root, a value
// out of the range a component requires) throws LoadError naming the file, the JSON location
// and what was expected. Nothing is half-built: the scene is only returned whole.

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace sawline {

class Runtime;
class Scene;
class Component;

// Builds (but does not start) the scene in `file`.
std::unique_ptr<Scene> loadSceneFile(Runtime& runtime, const std::filesystem::path& file);

// The registry fields of a component, by name.
nlohmann::json dumpComponent(const Component& c);

// Requirement checks a component type adds to loading (registered with TypeBuilder::check).
class SceneCheck {
  public:
    virtual ~SceneCheck() = default;
    // Reports that `field` of the component being checked does not meet a requirement.
    [[noreturn]] virtual void fail(const std::string& field, const std::string& what) const = 0;
};

}  // namespace sawline
