/*
 * Backs the component registry: types are inserted once, found by name or by C++ type, and created
 * through the factory stored at registration. A field reads its JSON value through its codec and
 * then checks the numbers against its bounds. The same bounds go into the field's JSON Schema, so
 * the loader's errors and the schema share one declaration. Lookups on a type cover inherited
 * entries too, because its field, operation and check lists already contain the base's.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace sawline {

namespace {

// A bound as a designer writes it: 1, not 1.0; 0.5 as 0.5.
nlohmann::json boundValue(double v) {
    // The 1e15 limit keeps the cast within long long and turns infinity away. 2.0 becomes 2, while
    // 0.5 stays a double.
    if (std::floor(v) == v && std::abs(v) < 1e15) return static_cast<long long>(v);
    return v;
}

std::string boundText(double v) {
    return boundValue(v).dump();
}

// "from 0 to 2", "at least 1", "above 0 and below 180".
std::string rangeText(const FieldBounds& b) {
    // Only two inclusive bounds read as "from ... to". Any other pair is joined from its halves,
    // so above 0 with max 1 gives "above 0 and at most 1".
    if (b.min && b.max) return "from " + boundText(*b.min) + " to " + boundText(*b.max);
    std::string lower = b.min     ? "at least " + boundText(*b.min)
                        : b.above ? "above " + boundText(*b.above)
                                  : "";
    std::string upper = b.max     ? "at most " + boundText(*b.max)
                        : b.below ? "below " + boundText(*b.below)
                                  : "";
    return lower.empty() || upper.empty() ? lower + upper : lower + " and " + upper;
}

void checkNumber(const nlohmann::json& v, const FieldBounds& b, LoadContext& ctx) {
    // Values that are not numbers pass without an error here, which lets load() call this on any
    // array element.
    if (!v.is_number() || !b.limitsNumbers()) return;
    // As the field will hold it: scene numbers with a fraction are read as floats.
    double d = v.is_number_float() ? static_cast<double>(static_cast<float>(v.get<double>()))
                                   : v.get<double>();
    // The test uses the value after rounding to float: 1e-50 becomes 0 and so fails a bound of
    // above 0, although the JSON number itself is positive.
    if ((b.min && d < *b.min) || (b.max && d > *b.max) || (b.above && !(d > *b.above)) ||
        (b.below && !(d < *b.below)))
        ctx.fail("must be " + rangeText(b) + ", is " + v.dump());
}

// A schema's "type" may be one string or an array of strings, and both forms are handled.
bool hasType(const nlohmann::ordered_json& schema, std::string_view type) {
    auto it = schema.find("type");
    if (it == schema.end()) return false;
    if (it->is_string()) return it->get<std::string>() == type;
    return std::find(it->begin(), it->end(), type) != it->end();
}

bool isNumbers(const nlohmann::ordered_json& schema) {
    return hasType(schema, "number") || hasType(schema, "integer");
}

}  // namespace

void FieldBase::load(Component& c, const nlohmann::json& value, LoadContext& ctx) const {
    // The length first, before an array is read; the numbers once reading has checked them.
    if (value.is_array() && bounds_.maxItems && value.size() > *bounds_.maxItems)
        ctx.fail("holds " + std::to_string(value.size()) + " elements; at most " +
                 std::to_string(*bounds_.maxItems) + " are allowed");
    read(c, value, ctx);
    if (!value.is_array()) return checkNumber(value, bounds_, ctx);
    // The index is pushed first so that an error names the element. Only one level is checked: an
    // element that is itself an array is skipped by checkNumber.
    for (std::size_t i = 0; i < value.size(); ++i) {
        ctx.push(i);
        checkNumber(value[i], bounds_, ctx);
        ctx.pop();
    }
}

nlohmann::ordered_json FieldBase::schema(SchemaBuilder& s) const {
    nlohmann::ordered_json out = typeSchema(s);
    if (bounds_.maxItems) {
        // A bound that does not fit its field is a programming error. It surfaces when the schema
        // is built, not when the field is registered.
        if (!hasType(out, "array"))
            throw std::logic_error("field \"" + name_ + "\" bounds the length of a non-array");
        out["maxItems"] = *bounds_.maxItems;
    }
    if (bounds_.limitsNumbers()) {
        // Points into `out`, at the field's own schema or at the schema of its array items, so the
        // limits below land where the numbers are described.
        nlohmann::ordered_json* numbers = isNumbers(out) ? &out : nullptr;
        if (!numbers && hasType(out, "array") && out.contains("items") && isNumbers(out["items"]))
            numbers = &out["items"];
        if (!numbers)
            throw std::logic_error("field \"" + name_ + "\" bounds values that are not numbers");
        if (bounds_.min) (*numbers)["minimum"] = boundValue(*bounds_.min);
        if (bounds_.max) (*numbers)["maximum"] = boundValue(*bounds_.max);
        if (bounds_.above) (*numbers)["exclusiveMinimum"] = boundValue(*bounds_.above);
        if (bounds_.below) (*numbers)["exclusiveMaximum"] = boundValue(*bounds_.below);
    }
    return out;
}

std::unique_ptr<Component> TypeInfo::create() const {
    return factory_ ? factory_() : nullptr;
}

const FieldBase* TypeInfo::field(std::string_view name) const {
    // Inherited fields stand first in the list, so on a shared name the base's field is the one
    // found.
    for (const FieldBase* f : fields_) {
        if (f->name() == name) return f;
    }
    return nullptr;
}

const OpBase* TypeInfo::op(std::string_view name) const {
    // Later registrations (the derived type's) win over inherited ones of the same name.
    for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
        if ((*it)->name() == name) return *it;
    }
    return nullptr;
}

// An operation that a derived type registers again is listed once, at the base's place: play,
// stop, play gives play, stop.
std::vector<std::string> TypeInfo::opNames() const {
    std::vector<std::string> names;
    for (const OpBase* o : ops_) {
        if (std::find(names.begin(), names.end(), o->name()) == names.end())
            names.push_back(o->name());
    }
    return names;
}

// The walk starts at the type itself, so a type is also its own kind. Types are compared by
// address.
bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        if (t == &other) return true;
    }
    return false;
}

void TypeInfo::check(const Component& c, const SceneCheck& ctx) const {
    // The base's checks were copied to the front of this list by base(), so they run first and
    // base_ need not be followed.
    for (const auto& fn : checks_)
        fn(c, ctx);
}

TypeInfo& Registry::insert(std::string name, std::type_index type) {
    // Only the name must be unique. A C++ type inserted under a second name keeps its first entry
    // in byType_, since emplace does not overwrite.
    if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(name, type));
    // The lists and maps can hold this raw pointer because the TypeInfo stays in place when types_
    // grows; only the unique_ptr moves.
    TypeInfo* raw = info.get();
    types_.push_back(std::move(info));
    order_.push_back(raw);
    byName_.emplace(std::move(name), raw);
    byType_.emplace(type, raw);
    return *raw;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> Registry::create(const TypeInfo& type) const {
    std::unique_ptr<Component> c = type.create();
    // Set after construction, so a component's constructor cannot rely on it. It points into the
    // registry, which must outlive the component.
    if (c) c->type_ = &type;
    return c;
}

}  // namespace sawline
