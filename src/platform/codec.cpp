/*
 * Converts field values between JSON scene data and C++ types and gives the schema of the JSON
 * they take. Loads check the kind of the JSON value first and report a mismatch through ctx.fail,
 * which throws, so the code after a failed check does not run. The vector types share one
 * fixed-length array reader built on the float codec, and rotations pass through it as Euler
 * angles. Object references are not resolved during a load; a callback handed to the context fills
 * the field later.
 */
#include "platform/codec.h"

#include <cmath>
#include <limits>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/schema.h"

namespace sawline {

using nlohmann::json;

void Codec<bool>::load(bool& out, const json& v, LoadContext& ctx) {
    if (!v.is_boolean()) ctx.fail("expected a boolean (true or false)");
    out = v.get<bool>();
}
json Codec<bool>::dump(const bool& v) {
    return v;
}

void Codec<int>::load(int& out, const json& v, LoadContext& ctx) {
    // Unsigned first: past the signed 64-bit range they would read back as negative numbers.
    if (v.is_number_unsigned()) {
        auto u = v.get<unsigned long long>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            ctx.fail("integer " + std::to_string(u) + " is out of the 32-bit range");
        out = static_cast<int>(u);
        return;
    }
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            ctx.fail("integer " + std::to_string(n) + " is out of the 32-bit range");
        out = static_cast<int>(n);
        return;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // Takes whole numbers written as floats: 3.0 gives 3, while 3.5 falls through to the
        // error. NaN fails the first test and infinity the second, so the cast is not reached with
        // a value that int cannot hold.
        if (std::floor(d) == d && std::abs(d) < 2147483648.0) {
            out = static_cast<int>(d);
            return;
        }
    }
    ctx.fail("expected an integer");
}
json Codec<int>::dump(const int& v) {
    return v;
}

void Codec<float>::load(float& out, const json& v, LoadContext& ctx) {
    if (!v.is_number()) ctx.fail("expected a number");
    double d = v.get<double>();
    // Checked as a double before narrowing, because a number such as 1e39 does not fit in a float.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        ctx.fail("number is out of range");
    out = static_cast<float>(d);
}
json Codec<float>::dump(const float& v) {
    // JSON has no form for NaN or infinity, so they are written as null.
    if (!std::isfinite(v)) return nullptr;
    return static_cast<double>(v);
}

void Codec<std::optional<float>>::load(std::optional<float>& out, const json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    float f = 0.0f;
    Codec<float>::load(f, v, ctx);
    out = f;
}
json Codec<std::optional<float>>::dump(const std::optional<float>& v) {
    return v ? Codec<float>::dump(*v) : json(nullptr);
}

void Codec<std::string>::load(std::string& out, const json& v, LoadContext& ctx) {
    if (!v.is_string()) ctx.fail("expected a string");
    out = v.get<std::string>();
}
json Codec<std::string>::dump(const std::string& v) {
    return v;
}

namespace {
// Fills N floats starting at `out`. Callers pass the address of a vector's x, so the components
// must lie next to each other in memory. The index is pushed around each element so that an error
// in the second number is reported at index 1.
template <int N>
void loadFloats(float* out, const json& v, LoadContext& ctx, std::string_view what) {
    if (!v.is_array() || v.size() != N) ctx.fail("expected " + std::string(what));
    for (int i = 0; i < N; ++i) {
        ctx.push(static_cast<std::size_t>(i));
        Codec<float>::load(out[i], v[static_cast<std::size_t>(i)], ctx);
        ctx.pop();
    }
}
json dumpFloats(const float* v, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i)
        a.push_back(Codec<float>::dump(v[i]));
    return a;
}
}  // namespace

void Codec<Vec2>::load(Vec2& out, const json& v, LoadContext& ctx) {
    loadFloats<2>(&out.x, v, ctx, name());
}
json Codec<Vec2>::dump(const Vec2& v) {
    return dumpFloats(&v.x, 2);
}

void Codec<Vec3>::load(Vec3& out, const json& v, LoadContext& ctx) {
    loadFloats<3>(&out.x, v, ctx, name());
}
json Codec<Vec3>::dump(const Vec3& v) {
    return dumpFloats(&v.x, 3);
}

void Codec<Vec4>::load(Vec4& out, const json& v, LoadContext& ctx) {
    // Three numbers are accepted too, with w set to 1: [0.2, 0.4, 0.6] loads as (0.2, 0.4, 0.6,
    // 1). A dump writes all four.
    if (v.is_array() && v.size() == 3) {
        loadFloats<3>(&out.x, v, ctx, name());
        out.w = 1.0f;
        return;
    }
    loadFloats<4>(&out.x, v, ctx, name());
}
json Codec<Vec4>::dump(const Vec4& v) {
    return dumpFloats(&v.x, 4);
}

void Codec<Quat>::load(Quat& out, const json& v, LoadContext& ctx) {
    Vec3 e;
    loadFloats<3>(&e.x, v, ctx, name());
    out = fromEuler(e);
}
json Codec<Quat>::dump(const Quat& v) {
    // One rotation can be described by several sets of angles, so the dumped numbers may differ
    // from those that were loaded.
    Vec3 e = toEuler(v);
    return dumpFloats(&e.x, 3);
}

void Codec<Ref<Object>>::load(Ref<Object>& out, const json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) ctx.fail("expected an object reference such as \"/Level1/Gate\"");
    // The callback holds a reference to the field itself, so the field must stay at the same
    // address until the loader resolves references. A container that reallocates in between would
    // leave it dangling.
    ctx.requestObject(v.get<std::string>(), [&out](Object* o) { out = Ref<Object>(o); });
}

void Codec<Ref<Object>>::copy(Ref<Object>& dst, const Ref<Object>& src, const CloneMap& map) {
    // A target inside the copied tree becomes its copy; one outside it is not in the map and stays
    // as it is.
    dst = Ref<Object>(map.map(src.get()));
}

json Codec<Ref<Object>>::dump(const Ref<Object>& v) {
    if (!v) return nullptr;
    return v->path();
}

using ordered_json = nlohmann::ordered_json;

namespace {
ordered_json numbers(int minItems, int maxItems) {
    return {{"type", "array"},
            {"items", {{"type", "number"}}},
            {"minItems", minItems},
            {"maxItems", maxItems}};
}
}  // namespace

ordered_json Codec<bool>::schema(SchemaBuilder&) {
    return {{"type", "boolean"}};
}
ordered_json Codec<int>::schema(SchemaBuilder&) {
    return {{"type", "integer"}};
}
ordered_json Codec<float>::schema(SchemaBuilder&) {
    return {{"type", "number"}};
}
ordered_json Codec<std::optional<float>>::schema(SchemaBuilder&) {
    return {{"type", ordered_json::array({"number", "null"})}};
}
ordered_json Codec<std::string>::schema(SchemaBuilder&) {
    return {{"type", "string"}};
}
ordered_json Codec<Vec2>::schema(SchemaBuilder&) {
    return numbers(2, 2);
}
ordered_json Codec<Vec3>::schema(SchemaBuilder&) {
    return numbers(3, 3);
}
ordered_json Codec<Vec4>::schema(SchemaBuilder&) {
    // The limits match the two lengths that load accepts.
    return numbers(3, 4);
}
ordered_json Codec<Quat>::schema(SchemaBuilder&) {
    ordered_json s = numbers(3, 3);
    s["description"] = "Euler angles in degrees, applied z, then x, then y";
    return s;
}

ordered_json Codec<Ref<Object>>::schema(SchemaBuilder&) {
    return objectRefSchema();
}

json dumpComponentRef(const Component* c) {
    // A component that is no longer alive is written as null, like a missing one. Otherwise the
    // text has the "/A/B#Type" form that scene data uses.
    if (!c || !c->alive()) return nullptr;
    return c->object().path() + "#" + c->type().name();
}

}  // namespace sawline
