#pragma once
// How each field type is read from scene data, written to a dump, copied when a template is
// instantiated (references inside the copied tree are remapped to the copies) and described in
// the content's JSON Schema.

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Object;
class Component;
class AssetCache;
class SchemaBuilder;

// A scene-data error: names the file, the JSON location and what was expected.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Filled by the scene loader; codecs report errors and ask for references through it.
class LoadContext {
  public:
    virtual ~LoadContext() = default;
    // Throws a LoadError at the current JSON location.
    [[noreturn]] virtual void fail(const std::string& what) const = 0;
    // Descends into a member or element for error locations.
    virtual void push(std::string_view key) = 0;
    virtual void push(std::size_t index) = 0;
    virtual void pop() = 0;
    // Reference to an object ("/A/B" or a template file "templates/x.json"), resolved once the
    // whole file is built.
    virtual void requestObject(std::string text, std::function<void(Object*)> assign) = 0;
    // Reference to a component ("/A/B#Type", or "/A/B" for the first component of the field's
    // type). `accept` returns false when the component is of the wrong type.
    virtual void requestComponent(std::string text, const std::type_info& expectedType,
                                  std::function<bool(Component*)> accept) = 0;
    // An asset file named relative to the content root (a controller, a material): the full
    // path of an existing file inside the root. Fails when the reference leaves the root, has
    // another extension or names no file.
    virtual std::filesystem::path resolveFile(const std::string& ref,
                                              std::string_view extension) = 0;
    // The name under which errors report `file` ("content/animators/gun.json").
    virtual std::string displayName(const std::filesystem::path& file) const = 0;
    // Shared meshes and parsed asset files of the runtime.
    virtual AssetCache& assets() = 0;
};

// Source-to-copy mapping of one instantiation.
struct CloneMap {
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    Object* map(Object* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

struct EnumName {
    std::string_view name;
    int value;
};

// Schemas the codec templates below share (made in schema.cpp).
nlohmann::ordered_json enumSchema(std::span<const EnumName> names);
// A component reference to a `type` (or, with the type written after '#', a related one).
nlohmann::ordered_json componentRefSchema(SchemaBuilder& s, const std::type_info& type);
nlohmann::ordered_json objectRefSchema();

template <class T, class = void>
struct Codec;

#define SAWLINE_PLAIN_CODEC(T, label)                                          \
    template <>                                                                \
    struct Codec<T> {                                                          \
        static std::string_view name() { return label; }                       \
        static void load(T& out, const nlohmann::json& v, LoadContext& ctx);   \
        static nlohmann::json dump(const T& v);                                \
        static void copy(T& dst, const T& src, const CloneMap&) { dst = src; } \
        static nlohmann::ordered_json schema(SchemaBuilder& s);                \
    };

SAWLINE_PLAIN_CODEC(bool, "a boolean")
SAWLINE_PLAIN_CODEC(int, "an integer")
SAWLINE_PLAIN_CODEC(float, "a number")
SAWLINE_PLAIN_CODEC(std::optional<float>, "a number, or null for none")
SAWLINE_PLAIN_CODEC(std::string, "a string")
SAWLINE_PLAIN_CODEC(Vec2, "an array of 2 numbers")
SAWLINE_PLAIN_CODEC(Vec3, "an array of 3 numbers")
SAWLINE_PLAIN_CODEC(Vec4, "an array of 3 or 4 numbers")
SAWLINE_PLAIN_CODEC(Quat, "Euler angles in degrees, an array of 3 numbers")
#undef SAWLINE_PLAIN_CODEC

// Enumerations name their members through `enumNames(E{})`, found by argument-dependent lookup.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string_view name() { return "an enumeration member name or number"; }
    static void load(E& out, const nlohmann::json& v, LoadContext& ctx) {
        std::span<const EnumName> names = enumNames(E{});
        if (v.is_number_integer()) {
            int n = v.get<int>();
            for (const EnumName& e : names) {
                if (e.value == n) {
                    out = static_cast<E>(n);
                    return;
                }
            }
            ctx.fail("no member with value " + std::to_string(n) + "; expected " + list(names));
        }
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            for (const EnumName& e : names) {
                if (e.name == s) {
                    out = static_cast<E>(e.value);
                    return;
                }
            }
            ctx.fail("unknown member \"" + s + "\"; expected " + list(names));
        }
        ctx.fail("expected " + list(names));
    }
    static nlohmann::json dump(const E& v) {
        for (const EnumName& e : enumNames(E{})) {
            if (e.value == static_cast<int>(v)) return std::string(e.name);
        }
        return static_cast<int>(v);
    }
    static void copy(E& dst, const E& src, const CloneMap&) { dst = src; }
    static nlohmann::ordered_json schema(SchemaBuilder&) { return enumSchema(enumNames(E{})); }

  private:
    static std::string list(std::span<const EnumName> names) {
        std::string s = "one of";
        for (const EnumName& e : names)
            s += " \"" + std::string(e.name) + "\"";
        return s;
    }
};

// Object references.
template <>
struct Codec<Ref<Object>> {
    static std::string_view name() { return "an object reference"; }
    static void load(Ref<Object>& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const Ref<Object>& v);
    static void copy(Ref<Object>& dst, const Ref<Object>& src, const CloneMap& map);
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

// Component references: "/A/B#Type" or "/A/B".
nlohmann::json dumpComponentRef(const Component* c);

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string_view name() { return "a component reference"; }
    static void load(Ref<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        if (v.is_null()) {
            out = nullptr;
            return;
        }
        if (!v.is_string()) ctx.fail("expected a component reference \"/Path/To/Object#Type\"");
        ctx.requestComponent(v.get<std::string>(), typeid(T), [&out](Component* c) {
            T* t = dynamic_cast<T*>(c);
            if (!t) return false;
            out = Ref<T>(t);
            return true;
        });
    }
    static nlohmann::json dump(const Ref<T>& v) { return dumpComponentRef(v.get()); }
    static void copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
        dst = Ref<T>(static_cast<T*>(map.map(static_cast<Component*>(src.get()))));
    }
    static nlohmann::ordered_json schema(SchemaBuilder& s) {
        return componentRefSchema(s, typeid(T));
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static std::string_view name() { return "an array"; }
    static void load(std::vector<T>& out, const nlohmann::json& v, LoadContext& ctx) {
        if (!v.is_array())
            ctx.fail(std::string("expected an array of ") + std::string(Codec<T>::name()));
        // Elements are filled in place: deferred references keep pointing at them.
        out.clear();
        out.resize(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            ctx.push(i);
            Codec<T>::load(out[i], v[i], ctx);
            ctx.pop();
        }
    }
    static nlohmann::json dump(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& e : v)
            a.push_back(Codec<T>::dump(e));
        return a;
    }
    static void copy(std::vector<T>& dst, const std::vector<T>& src, const CloneMap& map) {
        dst.clear();
        dst.resize(src.size());
        for (std::size_t i = 0; i < src.size(); ++i)
            Codec<T>::copy(dst[i], src[i], map);
    }
    static nlohmann::ordered_json schema(SchemaBuilder& s) {
        return {{"type", "array"}, {"items", Codec<T>::schema(s)}};
    }
};

}  // namespace sawline
