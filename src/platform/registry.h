#pragma once
// The one registry of component types: for each, its factory, its scene-settable fields (name,
// type, member) and its public operations that scene data may bind (buttons, animation events,
// input scripts). The scene loader, the validator, instantiation, the headless dump and the
// bindings all read it; there is no second list of names.

#include <cstddef>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/scenedata.h"

namespace sawline {

// The values scene data may give a field, declared once with the field: the loader rejects a
// value outside them with a located error, and `sawline schema` writes them into the schema.
// A number, or each number of an array of numbers, is at least `min` and at most `max`, above
// `above` and below `below`; an array holds at most `maxItems` elements.
struct FieldBounds {
    std::optional<double> min = std::nullopt;
    std::optional<double> max = std::nullopt;
    std::optional<double> above = std::nullopt;
    std::optional<double> below = std::nullopt;
    std::optional<std::size_t> maxItems = std::nullopt;

    bool limitsNumbers() const { return min || max || above || below; }
};

class FieldBase {
  public:
    FieldBase(std::string name, FieldBounds bounds) : name_(std::move(name)), bounds_(bounds) {}
    virtual ~FieldBase() = default;
    const std::string& name() const { return name_; }
    virtual std::string_view typeName() const = 0;
    // Reads the value and checks its bounds. Throws LoadError on bad data; references are
    // resolved later through the context.
    void load(Component& c, const nlohmann::json& value, LoadContext& ctx) const;
    virtual nlohmann::json dump(const Component& c) const = 0;
    virtual void copy(Component& dst, const Component& src, const CloneMap& map) const = 0;
    // The JSON Schema of the values the field takes, bounds included.
    nlohmann::ordered_json schema(SchemaBuilder& s) const;

  protected:
    virtual void read(Component& c, const nlohmann::json& value, LoadContext& ctx) const = 0;
    virtual nlohmann::ordered_json typeSchema(SchemaBuilder& s) const = 0;

  private:
    std::string name_;
    FieldBounds bounds_;
};

class OpBase {
  public:
    OpBase(std::string name, int arity) : name_(std::move(name)), arity_(arity) {}
    virtual ~OpBase() = default;
    const std::string& name() const { return name_; }
    int arity() const { return arity_; }
    // `args` must hold `arity()` numbers.
    virtual void invoke(Component& c, std::span<const float> args) const = 0;

  private:
    std::string name_;
    int arity_;
};

class TypeInfo {
  public:
    const std::string& name() const { return name_; }
    std::type_index cppType() const { return cppType_; }
    bool isAbstract() const { return factory_ == nullptr; }
    // Whether the type (or a base other than Component) has its own onFrame: the scene only
    // calls onFrame on those.
    bool hasFrame() const { return hasFrame_; }
    // The contact hooks (kContact...Hook bits) the type or a base other than Component overrides.
    std::uint8_t contactHooks() const { return contactHooks_; }
    std::unique_ptr<Component> create() const;

    // Own fields after the base type's, in declaration order.
    const std::vector<const FieldBase*>& fields() const { return fields_; }
    const FieldBase* field(std::string_view name) const;
    const OpBase* op(std::string_view name) const;
    std::vector<std::string> opNames() const;
    const TypeInfo* base() const { return base_; }
    bool isA(const TypeInfo& other) const;
    // Runs the requirement checks of this type and its bases on a loaded component.
    void check(const Component& c, const SceneCheck& ctx) const;

  private:
    friend class Registry;
    template <class C>
    friend class TypeBuilder;
    TypeInfo(std::string name, std::type_index t) : name_(std::move(name)), cppType_(t) {}

    std::string name_;
    std::type_index cppType_;
    std::unique_ptr<Component> (*factory_)() = nullptr;
    bool hasFrame_ = true;
    std::uint8_t contactHooks_ = kAllContactHooks;
    const TypeInfo* base_ = nullptr;
    std::vector<std::unique_ptr<FieldBase>> ownFields_;
    std::vector<const FieldBase*> fields_;
    std::vector<std::unique_ptr<OpBase>> ownOps_;
    std::vector<const OpBase*> ops_;
    std::vector<std::function<void(const Component&, const SceneCheck&)>> checks_;
};

template <class C>
class TypeBuilder;

class Registry {
  public:
    Registry() = default;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // Registers a concrete (default-constructible) or abstract component type.
    template <class C>
    TypeBuilder<C> add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class C>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(C)));
    }
    const std::vector<const TypeInfo*>& types() const { return order_; }

    // Creates a component of the named type with its constructor defaults.
    std::unique_ptr<Component> create(const TypeInfo& type) const;

  private:
    TypeInfo& insert(std::string name, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::vector<const TypeInfo*> order_;
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

namespace detail {

template <class C, class B, class T>
class MemberField final : public FieldBase {
  public:
    MemberField(std::string name, T B::*member, FieldBounds bounds)
        : FieldBase(std::move(name), bounds), member_(member) {}
    std::string_view typeName() const override { return Codec<T>::name(); }
    nlohmann::json dump(const Component& c) const override { return Codec<T>::dump(ref(c)); }
    void copy(Component& dst, const Component& src, const CloneMap& map) const override {
        Codec<T>::copy(ref(dst), ref(src), map);
    }

  protected:
    void read(Component& c, const nlohmann::json& v, LoadContext& ctx) const override {
        Codec<T>::load(ref(c), v, ctx);
    }
    nlohmann::ordered_json typeSchema(SchemaBuilder& s) const override {
        static_assert(
            requires { Codec<T>::schema(s); },
            "every field type's Codec describes its values with schema(SchemaBuilder&)");
        return Codec<T>::schema(s);
    }

  private:
    T& ref(Component& c) const { return static_cast<C&>(c).*member_; }
    const T& ref(const Component& c) const { return static_cast<const C&>(c).*member_; }
    T B::*member_;
};

template <class C, class B>
class MemberOp0 final : public OpBase {
  public:
    MemberOp0(std::string name, void (B::*m)()) : OpBase(std::move(name), 0), m_(m) {}
    void invoke(Component& c, std::span<const float>) const override { (static_cast<C&>(c).*m_)(); }

  private:
    void (B::*m_)();
};

template <class C, class B, class A>
class MemberOp1 final : public OpBase {
  public:
    MemberOp1(std::string name, void (B::*m)(A)) : OpBase(std::move(name), 1), m_(m) {}
    void invoke(Component& c, std::span<const float> args) const override {
        (static_cast<C&>(c).*m_)(static_cast<A>(args[0]));
    }

  private:
    void (B::*m_)(A);
};

}  // namespace detail

template <class C>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // Inherits the fields and operations of an already registered base type.
    template <class Base>
    TypeBuilder& base(const Registry& registry) {
        static_assert(std::is_base_of_v<Base, C>);
        const TypeInfo* b = registry.find<Base>();
        info_.base_ = b;
        if (b) {
            info_.fields_.insert(info_.fields_.begin(), b->fields().begin(), b->fields().end());
            info_.ops_.insert(info_.ops_.begin(), b->ops_.begin(), b->ops_.end());
            info_.checks_.insert(info_.checks_.begin(), b->checks_.begin(), b->checks_.end());
        }
        return *this;
    }

    template <class B, class T>
    TypeBuilder& field(std::string name, T B::*member, FieldBounds bounds = {}) {
        static_assert(std::is_base_of_v<B, C>);
        auto f = std::make_unique<detail::MemberField<C, B, T>>(std::move(name), member, bounds);
        info_.fields_.push_back(f.get());
        info_.ownFields_.push_back(std::move(f));
        return *this;
    }

    template <class B>
    TypeBuilder& op(std::string name, void (B::*m)()) {
        static_assert(std::is_base_of_v<B, C>);
        return addOp(std::make_unique<detail::MemberOp0<C, B>>(std::move(name), m));
    }
    template <class B, class A>
    TypeBuilder& op(std::string name, void (B::*m)(A)) {
        static_assert(std::is_base_of_v<B, C>);
        static_assert(std::is_arithmetic_v<A>, "bindable operations take at most one number");
        return addOp(std::make_unique<detail::MemberOp1<C, B, A>>(std::move(name), m));
    }

    // A requirement on loaded scene data, checked once every reference has resolved.
    TypeBuilder& check(void (*fn)(const C&, const SceneCheck&)) {
        info_.checks_.push_back(
            [fn](const Component& c, const SceneCheck& ctx) { fn(static_cast<const C&>(c), ctx); });
        return *this;
    }

  private:
    TypeBuilder& addOp(std::unique_ptr<OpBase> op) {
        info_.ops_.push_back(op.get());
        info_.ownOps_.push_back(std::move(op));
        return *this;
    }
    TypeInfo& info_;
};

template <class C>
TypeBuilder<C> Registry::add(std::string name) {
    static_assert(std::is_base_of_v<Component, C>);
    TypeInfo& info = insert(std::move(name), std::type_index(typeid(C)));
    // &C::onFrame names the class that last declared it: Component's own means "does nothing".
    info.hasFrame_ = !std::is_same_v<decltype(&C::onFrame), void (Component::*)()>;
    using Hook = void (Component::*)(Object&);
    info.contactHooks_ = static_cast<std::uint8_t>(
        (std::is_same_v<decltype(&C::onContactEnter), Hook> ? 0 : kContactEnterHook) |
        (std::is_same_v<decltype(&C::onContactStay), Hook> ? 0 : kContactStayHook) |
        (std::is_same_v<decltype(&C::onContactExit), Hook> ? 0 : kContactExitHook) |
        (std::is_same_v<decltype(&C::onCollide), Hook> ? 0 : kCollideHook));
    // Types that cannot be created with no arguments (abstract, or a protected constructor)
    // are registered as bases: scene data cannot create them.
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>) {
        info.factory_ = []() -> std::unique_ptr<Component> { return std::make_unique<C>(); };
    }
    return TypeBuilder<C>(info);
}

}  // namespace sawline
