#pragma once
// Load-time requirements on the references the station, breakable and saw rules follow.
//
// In a template file a reference may be left empty for the scene to fill in through an
// override (the station and the pipe end are separate templates that point at each other);
// whatever a template does set is checked all the same. In a scene every required reference
// must be set.

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animator.h"
#include "platform/animator_controller.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scenedata.h"

namespace sawline {

class Requirements {
  public:
    Requirements(const Component& owner, const SceneCheck& ctx)
        : ctx_(ctx), inTemplate_(owner.object().isTemplate()) {}

    bool inTemplate() const { return inTemplate_; }
    [[noreturn]] void fail(const std::string& field, const std::string& what) const {
        ctx_.fail(field, what);
        std::abort();  // not reached: fail reports by throwing the loader's error
    }

    // The target of a required reference, or null when a template leaves it to the scene.
    template <class T>
    T* need(const Ref<T>& ref, const std::string& field, std::string_view what) const {
        if (ref) return ref.get();
        if (!inTemplate_) fail(field, "must name " + std::string(what));
        return nullptr;
    }

    // A required object reference whose object carries a C.
    template <class C>
    C* needWith(const Ref<Object>& ref, const std::string& field, std::string_view what,
                std::string_view typeName) const {
        Object* o = need(ref, field, what);
        if (!o) return nullptr;
        C* c = o->get<C>();
        if (!c) fail(field, "\"" + o->path() + "\" has no " + std::string(typeName));
        return c;
    }

    // An Animator on `o` with a parameter `name` of the given kind; `field` names the reference
    // that led there.
    void needParameter(const Object& o, const std::string& field, std::string_view name,
                       AnimatorParameterType type) const {
        const auto* anim = o.get<Animator>();
        if (!anim) fail(field, "\"" + o.path() + "\" needs an Animator");
        const AnimatorController* data = anim->controller.data.get();
        int index = data ? data->parameterIndex(name) : -1;
        const char* kind = type == AnimatorParameterType::boolean ? "bool" : "float";
        if (index < 0 || data->parameters[static_cast<std::size_t>(index)].type != type)
            fail(field, "the Animator of \"" + o.path() + "\" needs a " + kind + " parameter \"" +
                            std::string(name) + "\"");
    }

    // A list with a set entry at every index from `first` to `last`.
    void needEntries(const std::vector<Ref<Object>>& list, const std::string& field, int first,
                     int last, std::string_view what) const {
        if (inTemplate_ && list.empty()) return;
        for (int i = first; i <= last; ++i) {
            if (i < 0) continue;
            if (i >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(i)])
                fail(field, "needs " + std::string(what) + " at every index from " +
                                std::to_string(first) + " to " + std::to_string(last) + "; entry " +
                                std::to_string(i) + " is missing");
        }
    }

  private:
    const SceneCheck& ctx_;
    bool inTemplate_;
};

}  // namespace sawline
