#pragma once
// The JSON Schema (draft 2020-12) of the content formats: scene, template, material and
// animator controller files. It is made from the registry (every component type, its fields with
// their types, defaults and bounds) and from each codec's description of its values, so editors
// that read JSON Schema complete and check what the loader accepts. The loader stays the
// authority for what a schema cannot say: references resolving, requirement checks.

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace sawline {

class Registry;

class SchemaBuilder {
  public:
    explicit SchemaBuilder(const Registry& registry) : registry_(registry) {}
    const Registry& registry() const { return registry_; }

    // A {"$ref"} to the shared definition `name`, made by `make` the first time it is asked
    // for (a definition may refer to itself while it is being made).
    nlohmann::ordered_json define(const std::string& name,
                                  const std::function<nlohmann::ordered_json()>& make);
    // The definitions made so far, in the order they were first asked for.
    const nlohmann::ordered_json& definitions() const { return definitions_; }

  private:
    const Registry& registry_;
    nlohmann::ordered_json definitions_ = nlohmann::ordered_json::object();
};

// A file a loader reads on its own may name the schema it follows ("$schema": "../schema.json");
// this is that key's schema.
nlohmann::ordered_json schemaKeySchema();

// The whole schema: a document is a scene, a template, a material or an animator controller,
// told apart by its keys.
nlohmann::ordered_json contentSchema(const Registry& registry);

}  // namespace sawline
