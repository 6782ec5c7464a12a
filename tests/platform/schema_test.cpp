// The content schema is made from the registry: a field's schema carries the bounds its loader
// checks, and a component type's entry the constructor's defaults as a designer writes them.
// (Whether the bundled content validates against it is checked with a JSON Schema validator by
// tests/schema/check_schema.py.)

#include "platform/schema.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/registry.h"

namespace sawline {
namespace {

using nlohmann::ordered_json;

class SchemaProbe : public Component {
  public:
    int level = 1;
    float weight = 0.1f;
    std::vector<float> steps;
    std::string title = "probe";
    void Ping() {}
};

const FieldBase& fieldOf(const Registry& r, const std::string& name) {
    const FieldBase* f = r.find("SchemaProbe")->field(name);
    if (!f) throw std::logic_error("no field " + name);
    return *f;
}

TEST(FieldSchema, CarriesTheBoundsTheLoaderChecks) {
    Registry r;
    r.add<SchemaProbe>("SchemaProbe")
        .field("level", &SchemaProbe::level, {.min = 1, .max = 9})
        .field("weight", &SchemaProbe::weight, {.above = 0, .below = 2.5})
        .field("steps", &SchemaProbe::steps, {.min = 0, .maxItems = 3})
        .field("title", &SchemaProbe::title);
    SchemaBuilder s(r);
    EXPECT_EQ(fieldOf(r, "level").schema(s).dump(),
              R"({"type":"integer","minimum":1,"maximum":9})");
    EXPECT_EQ(fieldOf(r, "weight").schema(s).dump(),
              R"({"type":"number","exclusiveMinimum":0,"exclusiveMaximum":2.5})");
    EXPECT_EQ(fieldOf(r, "steps").schema(s).dump(),
              R"({"type":"array","items":{"type":"number","minimum":0},"maxItems":3})");
    EXPECT_EQ(fieldOf(r, "title").schema(s).dump(), R"({"type":"string"})");
}

TEST(FieldSchema, BoundsOnValuesThatAreNoNumbersAreRefused) {
    Registry r;
    r.add<SchemaProbe>("SchemaProbe")
        .field("title", &SchemaProbe::title, {.min = 0})
        .field("level", &SchemaProbe::level, {.maxItems = 2});
    SchemaBuilder s(r);
    EXPECT_THROW(fieldOf(r, "title").schema(s), std::logic_error);
    EXPECT_THROW(fieldOf(r, "level").schema(s), std::logic_error);
    EXPECT_THROW(contentSchema(r), std::logic_error);
}

TEST(ContentSchema, ComponentEntriesListFieldsWithDefaultsAndOperations) {
    Registry r;
    r.add<SchemaProbe>("SchemaProbe")
        .field("level", &SchemaProbe::level, {.min = 1, .max = 9})
        .field("weight", &SchemaProbe::weight)
        .field("title", &SchemaProbe::title)
        .op("Ping", &SchemaProbe::Ping);
    ordered_json schema = contentSchema(r);
    const ordered_json& probe = schema["$defs"]["SchemaProbe"];
    EXPECT_EQ(probe["description"], "operations: Ping");
    EXPECT_EQ(probe["additionalProperties"], false);
    const ordered_json& p = probe["properties"];
    EXPECT_EQ(p["type"].dump(), R"({"const":"SchemaProbe"})");
    EXPECT_EQ(p["enabled"]["default"], true);
    EXPECT_EQ(p["level"]["default"], 1);
    // The float default prints as it was written, not as 0.10000000149011612.
    EXPECT_EQ(p["weight"]["default"].dump(), "0.1");
    EXPECT_EQ(p["title"]["default"], "probe");
    // The component list names the type and dispatches on it.
    const ordered_json& entry = schema["$defs"]["component"];
    EXPECT_EQ(entry["properties"]["type"]["enum"].dump(), R"(["SchemaProbe"])");
    EXPECT_EQ(entry["allOf"][0]["then"]["$ref"], "#/$defs/SchemaProbe");
}

}  // namespace
}  // namespace sawline
