#include "platform/registry.h"

#include <algorithm>
#include <stdexcept>

namespace sawline {

std::unique_ptr<Component> TypeInfo::create() const {
    return factory_ ? factory_() : nullptr;
}

const FieldBase* TypeInfo::field(std::string_view name) const {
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

std::vector<std::string> TypeInfo::opNames() const {
    std::vector<std::string> names;
    for (const OpBase* o : ops_) {
        if (std::find(names.begin(), names.end(), o->name()) == names.end())
            names.push_back(o->name());
    }
    return names;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base_) {
        if (t == &other) return true;
    }
    return false;
}

void TypeInfo::check(const Component& c, const SceneCheck& ctx) const {
    for (const auto& fn : checks_)
        fn(c, ctx);
}

TypeInfo& Registry::insert(std::string name, std::type_index type) {
    if (byName_.count(name)) throw std::logic_error("component type registered twice: " + name);
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(name, type));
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
    if (c) c->type_ = &type;
    return c;
}

}  // namespace sawline
