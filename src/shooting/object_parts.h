#pragma once
// Switches for the parts of a scene object that the breakable cubes, the station gun and the
// saws turn on and off: its mesh renderer, trail, box collider, rigid body and animator
// parameters. A part that is absent is left alone.

#include <string_view>

#include "platform/animator.h"
#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/renderers.h"
#include "platform/rigidbody.h"
#include "platform/trail.h"

namespace sawline::parts {

// The object's own mesh renderer, else the first one below it (a cube whose model is a child).
inline void showMesh(Object& o, bool on) {
    auto* r = o.get<MeshRenderer>();
    if (!r) r = o.getInChildren<MeshRenderer>();
    if (r) r->setEnabled(on);
}

inline void showTrail(Object& o, bool on) {
    if (auto* t = o.get<TrailRenderer>()) t->setEnabled(on);
}

// Makes the box collider solid (not a trigger).
inline void makeSolid(Object& o) {
    if (auto* c = o.get<BoxCollider>()) c->setTrigger(false);
}

// Hands the body over to the simulation: not kinematic, falling under gravity.
inline Rigidbody* release(Object& o) {
    auto* body = o.get<Rigidbody>();
    if (body) {
        body->setKinematic(false);
        body->setUseGravity(true);
    }
    return body;
}

inline void push(Object& o, Vec3 impulse) {
    if (auto* body = o.get<Rigidbody>()) body->addImpulse(impulse);
}

inline void setBool(Object* o, std::string_view name, bool value) {
    if (!o) return;
    if (auto* a = o->get<Animator>()) a->setBool(name, value);
}

inline void setFloat(Object* o, std::string_view name, float value) {
    if (!o) return;
    if (auto* a = o->get<Animator>()) a->setFloat(name, value);
}

}  // namespace sawline::parts
