#include "platform/physics.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/bit_cast.h"
#include "platform/colliders.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/physics_bullet.h"
#include "platform/physics_settings_block.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/rigidbody.h"
#include "platform/runtime.h"
#include "platform/scenedata.h"

namespace sawline {

using namespace bullet;

namespace {

// Solid shapes closer than this count as touching when a contact begins; a trigger overlap
// that began lasts until the shapes are this far apart (so resting jitter cannot flicker it).
constexpr float kTouchSlop = 0.001f;
// Frame times that fall short of a step by less than this still run it (60 Hz frames whose
// times were rounded).
constexpr double kStepTolerance = 1e-6;
constexpr int kAllGroups = btBroadphaseProxy::AllFilter;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool finite(Quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Edits are noticed by comparing bits, so a NaN written by mistake reads as one edit, not as a
// new one every step.
bool same(float a, float b) {
    return bit_cast<std::uint32_t>(a) == bit_cast<std::uint32_t>(b);
}
bool same(Vec3 a, Vec3 b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

bool sameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.trigger == b.trigger && same(a.center, b.center) &&
           same(a.size, b.size) && same(a.radius, b.radius) && same(a.height, b.height) &&
           a.direction == b.direction && a.mesh == b.mesh && a.meshVersion == b.meshVersion;
}

std::string where(const Object& o) {
    return "\"" + o.path() + "\"";
}

// The Rigidbody fields as last applied to its body.
struct BodyFields {
    float mass = 0.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    bool kinematic = false;
    bool useGravity = false;
    bool rotation[3] = {};
    bool position[3] = {};
    bool canSleep = true;
    bool continuous = false;
    bool operator==(const BodyFields& o) const {
        return same(mass, o.mass) && same(drag, o.drag) && same(angularDrag, o.angularDrag) &&
               kinematic == o.kinematic && useGravity == o.useGravity && canSleep == o.canSleep &&
               continuous == o.continuous && std::equal(rotation, rotation + 3, o.rotation) &&
               std::equal(position, position + 3, o.position);
    }
};

BodyFields fieldsOf(const Rigidbody& rb) {
    return BodyFields{rb.mass,
                      rb.drag,
                      rb.angularDrag,
                      rb.kinematic,
                      rb.useGravity,
                      {rb.rotationFrozenX, rb.rotationFrozenY, rb.rotationFrozenZ},
                      {rb.positionFrozenX, rb.positionFrozenY, rb.positionFrozenZ},
                      rb.canSleep,
                      rb.continuousCollision};
}

// Bullet's damping keeps (1 - d)^dt of the velocity; drag takes drag * dt away each step.
btScalar dampingFor(float drag) {
    float keep = std::max(0.0f, 1.0f - drag * PhysicsWorld::kFixedStep);
    return std::clamp(1.0f - std::pow(keep, 1.0f / PhysicsWorld::kFixedStep), 0.0f, 1.0f);
}

struct Entity;

// What the narrow phase and the contact scan need of an entity, kept in its collision object's
// user index so that the per-pair checks read nothing but Bullet's own objects. Objects that
// are not ours read as -1, which has the parked bit.
constexpr int kLayerMask = 31;
constexpr int kTriggerBit = 1 << 5;
constexpr int kDynamicBit = 1 << 6;
constexpr int kParkedBit = 1 << 7;
constexpr int kAttachedBit = 1 << 8;
constexpr int kHookShift = 9;

// One collider in the world.
struct ColliderSlot {
    std::uint64_t id = 0;
    Collider* collider = nullptr;
    ColliderShape desc;
    Vec3 scale{1.0f};
    bool onBody = false;            // the shape was built for a Rigidbody's object
    bool parked = false;            // its object is inactive (see Entity::parked)
    std::optional<float> friction;  // the surface as last applied
    std::optional<float> restitution;
    BuiltShape built;
    Entity* own = nullptr;   // its own collision object (static colliders, triggers)
    Entity* host = nullptr;  // the body it is a part of (solid colliders with a Rigidbody)
};

// One Bullet collision object: a collider's own, or a Rigidbody's body holding the solid
// colliders of its object. It watches its object, so a step syncs only entities whose object
// moved, changed layer or gained components since the last one.
struct Entity final : ObjectWatcher {
    std::uint64_t id = 0;
    Object* object = nullptr;
    Ref<Object> objectRef;         // to let go of the object only while it exists
    ColliderSlot* slot = nullptr;  // a collider's own object
    Rigidbody* body = nullptr;     // a body
    bool trigger = false;
    bool attached = false;  // the object has a Rigidbody (bodies themselves too)
    bool kinematic = false;
    bool fresh = true;  // static colliders: not stepped yet
    bool moved = false;
    bool inWorld = false;
    // Its object is inactive: kept in the world, taking part in nothing, so that reactivating
    // it (a pooled saw) allocates nothing.
    bool parked = false;
    bool badPose = false;    // reported a transform that is not a number
    bool dead = false;       // out of the world for good; freed once no event refers to it
    bool dirty = false;      // in the list of entities the next sync looks at
    bool writing = false;    // its pose is being written back: not a change to pick up
    bool adopt = false;      // started listening: contacts found now begin silently
    std::uint8_t hooks = 0;  // contact hooks of its object's components (kContact...Hook bits)
    int layer = 0;
    std::vector<Entity*>* dirtyList = nullptr;
    std::unique_ptr<btCollisionObject> co;
    btRigidBody* rigid = nullptr;
    btCollisionShape* shape = nullptr;          // bodies: empty, one collider's, or compound
    std::unique_ptr<btCompoundShape> compound;  // bodies of several colliders
    std::vector<ColliderSlot*> children;        // in the compound's order
    Vec3 com{0.0f};                             // centre of mass in the object's frame
    Vec3 pos{0.0f};                             // object pose last synced or written
    Quat rot = identityQuat();
    BodyFields applied;

    bool dynamic() const { return body && !kinematic; }
    bool shapeless() const { return body && children.empty(); }

    // Publishes the pair bits (above) after any of them changed.
    void publish() {
        co->setUserIndex(layer | (trigger ? kTriggerBit : 0) | (dynamic() ? kDynamicBit : 0) |
                         (parked ? kParkedBit : 0) | (attached ? kAttachedBit : 0) |
                         (hooks << kHookShift));
    }

    void markDirty() {
        if (dirty || dead) return;
        dirty = true;
        dirtyList->push_back(this);
    }
    void watchedObjectChanged() override {
        if (!writing) markDirty();
    }
};

Entity* entityOf(const btCollisionObject* co) {
    return co ? static_cast<Entity*>(co->getUserPointer()) : nullptr;
}
Entity* entityOf(const btBroadphaseProxy* proxy) {
    return entityOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

// Pairs the broadphase keeps: never two static colliders, never one object with itself.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Entity* a = entityOf(p0);
        const Entity* b = entityOf(p1);
        if (!a || !b || a->object == b->object) return false;
        if (a->parked || b->parked) return false;
        if (!a->attached && !b->attached) return false;
        return !a->shapeless() && !b->shapeless();
    }
};

// Pairs that reach the narrow phase this step: their layers collide, and the pair can produce
// events or a response (a trigger, or a dynamic body). These can change at any time, so they
// are checked every step; a pair that fails drops its contact points.
struct Dispatcher final : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, const PhysicsSettings& s)
        : btCollisionDispatcher(config), settings(s) {
        setNearCallback(&nearPair);
    }

    static void nearPair(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                         const btDispatcherInfo& info) {
        const auto& self = static_cast<const Dispatcher&>(dispatcher);
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        int bitsA = a->getUserIndex();
        int bitsB = b->getUserIndex();
        if ((bitsA | bitsB) & kParkedBit) return;
        // Sleeping pairs keep what they had; whatever changes a pair wakes its bodies.
        if (!a->isActive() && !b->isActive()) return;
        bool wanted = self.settings.collides(bitsA & kLayerMask, bitsB & kLayerMask) &&
                      ((bitsA | bitsB) & (kTriggerBit | kDynamicBit));
        if (!wanted) {
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    const PhysicsSettings& settings;
};

struct RayCallback final : btCollisionWorld::RayResultCallback {
    struct Candidate {
        btScalar enter;
        std::uint64_t id;
        btCollisionObject* object;
    };

    RayCallback(std::uint32_t layers, const btVector3& rayFrom, const btVector3& rayTo,
                std::vector<Candidate>& scratch)
        : mask(layers), from(rayFrom), delta(rayTo - rayFrom), candidates(scratch) {
        candidates.clear();
        // The default sub-simplex cast lands millimetres off on hulls; GJK is exact.
        m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // The broadphase offers every box along the ray in no particular order. They are only
    // gathered here; cast() then tests the shapes nearest first and stops at the first hit
    // closer than the next box.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Entity* e = entityOf(proxy);
        if (!e || e->trigger || e->parked || e->shapeless()) return false;
        if (!((mask >> e->object->layer()) & 1u)) return false;
        if (auto enter = entry(proxy->m_aabbMin, proxy->m_aabbMax))
            candidates.push_back(
                {*enter, e->id, static_cast<btCollisionObject*>(proxy->m_clientObject)});
        return false;
    }

    void cast(btCollisionWorld& world) {
        world.rayTest(from, from + delta, *this);
        std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return a.enter != b.enter ? a.enter < b.enter : a.id < b.id;
        });
        btTransform start(btQuaternion::getIdentity(), from);
        btTransform end(btQuaternion::getIdentity(), from + delta);
        for (const Candidate& c : candidates) {
            if (c.enter > m_closestHitFraction) break;
            const btCollisionShape* shape = c.object->getCollisionShape();
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                castBox(*c.object, static_cast<const btBoxShape&>(*shape));
                continue;
            }
            btCollisionWorld::rayTestSingle(start, end, c.object, shape,
                                            c.object->getWorldTransform(), *this);
        }
    }

    // Boxes are cut exactly, slab by slab in the box's frame: GJK's tolerance grows with the
    // shape and lets a short ray through a long flat box (a level's ground). A ray that starts
    // inside a box does not hit it, as with the other convex shapes.
    void castBox(const btCollisionObject& object, const btBoxShape& box) {
        const btTransform& pose = object.getWorldTransform();
        const btTransform toLocal = pose.inverse();
        const btVector3 a = toLocal * from;
        const btVector3 d = toLocal.getBasis() * delta;
        const btVector3 half = box.getHalfExtentsWithMargin();
        btScalar enter = -1;
        btScalar leave = m_closestHitFraction;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (btFabs(d[i]) < btScalar(1e-12)) {
                if (a[i] < -half[i] || a[i] > half[i]) return;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i];
            btScalar t1 = (half[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (axis < 0 || enter < 0 || enter > m_closestHitFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
        btCollisionWorld::LocalRayResult hit(&object, nullptr, pose.getBasis() * n, enter);
        addSingleResult(hit, true);
    }

    // Where the ray enters a box, as a fraction of its length.
    std::optional<btScalar> entry(const btVector3& lo, const btVector3& hi) const {
        btScalar enter = 0;
        btScalar leave = 1;
        for (int i = 0; i < 3; ++i) {
            if (btFabs(delta[i]) < btScalar(1e-12)) {
                if (from[i] < lo[i] || from[i] > hi[i]) return std::nullopt;
                continue;
            }
            btScalar a = (lo[i] - from[i]) / delta[i];
            btScalar b = (hi[i] - from[i]) / delta[i];
            enter = std::max(enter, std::min(a, b));
            leave = std::min(leave, std::max(a, b));
            if (enter > leave) return std::nullopt;
        }
        return enter;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorld
                     ? r.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Compound shapes report which child was hit here.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }

    std::uint32_t mask;
    btVector3 from;
    btVector3 delta;
    std::vector<Candidate>& candidates;
    btVector3 normal{0, 0, 0};
    int child = -1;
};

// A pair of entities in contact whose objects listen for contacts, lower id first.
struct Contact {
    Entity* a = nullptr;
    Entity* b = nullptr;
    bool trigger = false;
    bool operator<(const Contact& o) const {
        return a->id != o.a->id ? a->id < o.a->id : b->id < o.b->id;
    }
    bool operator==(const Contact& o) const { return a == o.a && b == o.b; }
};

enum class EventKind { enter, stay, exit, collide };

std::uint8_t hookOf(EventKind kind) {
    switch (kind) {
        case EventKind::enter:
            return kContactEnterHook;
        case EventKind::stay:
            return kContactStayHook;
        case EventKind::exit:
            return kContactExitHook;
        case EventKind::collide:
            return kCollideHook;
    }
    return 0;
}

struct Event {
    EventKind kind;
    Entity* a;
    Entity* b;
};

}  // namespace

struct PhysicsWorld::Impl {
    Impl(Runtime& rt, const PhysicsSettings& s) : log(rt.log()), settings(s) { createWorld(); }
    ~Impl() {
        removeEverything();
        destroyWorld();
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Log& log;
    const PhysicsSettings& settings;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<Dispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    PairFilter pairFilter;
    btEmptyShape emptyShape;  // the shape of a body without solid colliders

    std::vector<std::unique_ptr<ColliderSlot>> slots;  // in the order they entered
    std::vector<std::unique_ptr<Entity>> entities;     // in the order they entered
    std::unordered_map<std::uint64_t, ColliderSlot*> slotById;
    std::unordered_map<std::uint64_t, Entity*> entityById;
    // Entities gone while events may still name them, freed after the events are delivered.
    std::vector<std::unique_ptr<Entity>> retired;
    bool dispatching = false;
    std::vector<Entity*> dirty;     // entities whose object changed since they were synced
    std::vector<Entity*> syncing;   // scratch: the dirty list being worked through
    std::vector<Entity*> adopting;  // entities that started listening for contacts
    std::vector<Contact> contacts;  // sorted
    std::vector<Contact> touching;  // scratch
    std::vector<Event> events;      // scratch
    std::vector<Event> batch;       // scratch: the events being delivered
    std::vector<RayCallback::Candidate> rayCandidates;  // scratch
    std::uint64_t nextId = 1;
    double accumulator = 0.0;
    bool aabbsStale = false;

    // --- Bullet world ---------------------------------------------------------------------

    void createWorld() {
        config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<Dispatcher>(config.get(), settings);
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(),
                                                          solver.get(), config.get());
        world->setGravity(toBt(settings.gravity));
        world->setForceUpdateAllAabbs(false);
        world->getPairCache()->setOverlapFilterCallback(&pairFilter);
        // Room for the contacts and changes of a busy step, so that steps do not allocate.
        retired.reserve(16);
        for (auto* list : {&contacts, &touching})
            list->reserve(256);
        events.reserve(256);
        batch.reserve(256);
        dirty.reserve(256);
        syncing.reserve(256);
    }

    void destroyWorld() {
        world.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        config.reset();
    }

    void removeEverything() {
        for (auto& e : entities) {
            removeFromWorld(*e);
            e->dead = true;
            // After a scene unload the objects are gone already.
            if (Object* o = e->objectRef.get()) o->removeWatcher(*e);
        }
        if (dispatching) {
            for (auto& e : entities)
                retired.push_back(std::move(e));
        }
        entities.clear();
        entityById.clear();
        slots.clear();
        slotById.clear();
        contacts.clear();
        dirty.clear();
        adopting.clear();
    }

    void reset() {
        removeEverything();
        destroyWorld();
        createWorld();
        accumulator = 0.0;
        aabbsStale = false;
    }

    // --- entities -------------------------------------------------------------------------

    template <class T>
    static T* find(const std::unordered_map<std::uint64_t, T*>& map, std::uint64_t id) {
        if (!id) return nullptr;
        auto it = map.find(id);
        return it == map.end() ? nullptr : it->second;
    }

    Entity& newEntity(Object& o) {
        auto e = std::make_unique<Entity>();
        e->id = nextId++;
        e->object = &o;
        e->objectRef = Ref<Object>(&o);
        e->pos = o.transform().position();
        e->rot = o.transform().rotation();
        e->layer = o.layer();
        e->hooks = o.contactHooks();
        e->dirtyList = &dirty;
        o.addWatcher(*e);
        e->markDirty();
        Entity& ref = *e;
        entityById[ref.id] = &ref;
        entities.push_back(std::move(e));
        return ref;
    }

    void addToWorld(Entity& e) {
        if (e.inWorld) return;
        if (e.rigid) {
            world->addRigidBody(e.rigid, kAllGroups, kAllGroups);
        } else {
            world->addCollisionObject(e.co.get(), kAllGroups, kAllGroups);
        }
        e.inWorld = true;
    }

    void removeFromWorld(Entity& e) {
        if (!e.inWorld) return;
        if (e.rigid) {
            world->removeRigidBody(e.rigid);
        } else {
            world->removeCollisionObject(e.co.get());
        }
        e.inWorld = false;
    }

    // Ends the entity's contacts without events.
    void dropContacts(const Entity& e) {
        std::erase_if(contacts, [&e](const Contact& c) { return c.a == &e || c.b == &e; });
    }

    void destroyEntity(Entity& e) {
        removeFromWorld(e);
        dropContacts(e);
        e.dead = true;
        if (Object* o = e.objectRef.get()) o->removeWatcher(e);
        if (e.dirty) std::erase(dirty, &e);
        if (e.adopt) std::erase(adopting, &e);
        entityById.erase(e.id);
        auto it = std::find_if(entities.begin(), entities.end(),
                               [&e](const auto& p) { return p.get() == &e; });
        if (it == entities.end()) return;
        if (dispatching) retired.push_back(std::move(*it));
        entities.erase(it);
    }

    void parkEntity(Entity& e) {
        if (e.parked) return;
        e.parked = true;
        e.publish();
        dropContacts(e);
        if (e.inWorld) {
            if (btBroadphaseProxy* proxy = e.co->getBroadphaseHandle())
                world->getPairCache()->removeOverlappingPairsContainingProxy(proxy,
                                                                             dispatcher.get());
        }
        e.co->forceActivationState(DISABLE_SIMULATION);
    }

    void unparkEntity(Entity& e) {
        if (!e.parked) return;
        e.parked = false;
        e.publish();
        e.fresh = true;
        // Moves made while it was parked were not looked at.
        e.markDirty();
        if (e.body) {
            e.rigid->forceActivationState(awakeState(e));
            if (e.dynamic()) e.rigid->activate(true);
        } else {
            e.co->forceActivationState(e.attached ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        }
    }

    // Live for event delivery: still in the world, and a body still has a shape.
    static bool live(const Entity& e) { return !e.dead && !e.parked && !e.shapeless(); }

    Entity* bodyOf(const Object& o) const {
        for (const auto& c : o.components()) {
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->physicsId_)
                return find(entityById, rb->physicsId_);
        }
        return nullptr;
    }

    std::vector<ColliderSlot*> slotsOf(const Object& o) const {
        std::vector<ColliderSlot*> out;
        for (const auto& c : o.components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->physicsId_) {
                if (ColliderSlot* s = find(slotById, col->physicsId_)) out.push_back(s);
            }
        }
        return out;
    }

    btTransform bodyPose(const Entity& b) const { return toBt(b.pos + b.rot * b.com, b.rot); }

    // --- colliders ------------------------------------------------------------------------

    void build(ColliderSlot& s) {
        if (s.desc.kind == ColliderShape::Kind::capsule &&
            (s.desc.direction < 0 || s.desc.direction > 2)) {
            log.write("CapsuleCollider on " + where(s.collider->object()) + ": direction " +
                      intText(s.desc.direction) + " is not 0, 1 or 2; using the nearest");
        }
        buildShape(s.built, s.desc, s.scale, s.onBody);
    }

    // Puts a slot's shape into the world: into its object's body when solid and the object
    // has one, otherwise as its own collision object.
    void place(ColliderSlot& s) {
        Object& o = s.collider->object();
        Entity* body = bodyOf(o);
        if ((body != nullptr) != s.onBody) {
            s.onBody = body != nullptr;
            build(s);
        }
        if (!s.built.shape) return;
        if (body && !s.desc.trigger) {
            s.host = body;
            rebuildBody(*body);
            return;
        }
        Entity& e = newEntity(o);
        e.slot = &s;
        e.trigger = s.desc.trigger;
        e.attached = body != nullptr;
        e.co = std::make_unique<btCollisionObject>();
        e.co->setUserPointer(&e);
        e.co->setCollisionShape(s.built.shape);
        int flags = e.attached ? btCollisionObject::CF_KINEMATIC_OBJECT
                               : btCollisionObject::CF_STATIC_OBJECT;
        if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        e.co->setCollisionFlags(flags);
        e.co->setWorldTransform(toBt(e.pos, e.rot) * s.built.offset);
        e.co->forceActivationState(e.attached ? DISABLE_DEACTIVATION : ACTIVE_TAG);
        e.publish();
        s.own = &e;
        applySurface(e);
        addToWorld(e);
    }

    // Friction and restitution: the collider's own, a body's from the first of its colliders
    // that sets one, else the scene's.
    void applySurface(Entity& e) {
        std::optional<float> friction, restitution;
        if (e.slot) {
            friction = e.slot->friction;
            restitution = e.slot->restitution;
        }
        for (const ColliderSlot* s : e.children) {
            if (!friction) friction = s->friction;
            if (!restitution) restitution = s->restitution;
        }
        e.co->setFriction(friction.value_or(settings.friction));
        e.co->setRestitution(restitution.value_or(settings.restitution));
    }

    // Picks up edited surface fields of a collider.
    void refreshSurface(ColliderSlot& s) {
        const Collider& c = *s.collider;
        if (c.friction == s.friction && c.restitution == s.restitution) return;
        s.friction = c.friction;
        s.restitution = c.restitution;
        if (s.own) applySurface(*s.own);
        if (s.host) applySurface(*s.host);
    }

    void unplace(ColliderSlot& s) {
        if (Entity* e = std::exchange(s.own, nullptr)) destroyEntity(*e);
        if (Entity* b = std::exchange(s.host, nullptr)) rebuildBody(*b);
    }

    // Picks up an edited collider: a new trigger flag re-enters the world (new contacts);
    // other edits swap the shape and keep the contacts.
    void refreshSlot(ColliderSlot& s, const ColliderShape& desc, Vec3 scale) {
        if (sameShape(desc, s.desc) && same(scale, s.scale)) return;
        bool reenter = desc.trigger != s.desc.trigger || (!s.own && !s.host);
        if (reenter) {
            unplace(s);
            s.desc = desc;
            s.scale = scale;
            build(s);
            place(s);
            return;
        }
        if (Entity* e = s.own) {
            removeFromWorld(*e);
            s.desc = desc;
            s.scale = scale;
            build(s);
            if (!s.built.shape) {
                s.own = nullptr;
                destroyEntity(*e);
                return;
            }
            e->co->setCollisionShape(s.built.shape);
            e->co->setWorldTransform(toBt(e->pos, e->rot) * s.built.offset);
            addToWorld(*e);
            return;
        }
        Entity* b = s.host;
        removeFromWorld(*b);
        s.desc = desc;
        s.scale = scale;
        build(s);
        if (!s.built.shape) s.host = nullptr;
        rebuildBody(*b);
    }

    // --- bodies ---------------------------------------------------------------------------

    // Gathers the body's solid colliders into one compound around their centre of mass.
    void rebuildBody(Entity& b) {
        removeFromWorld(b);
        b.children.clear();
        for (const auto& c : b.object->components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->physicsId_) {
                ColliderSlot* s = find(slotById, col->physicsId_);
                if (s && s->host == &b) b.children.push_back(s);
            }
        }
        Vec3 com(0.0f);
        float total = 0.0f;
        for (const ColliderSlot* s : b.children) {
            btVector3 lo, hi;
            s->built.shape->getAabb(s->built.offset, lo, hi);
            btVector3 d = hi - lo;
            float volume = std::max(d.x() * d.y() * d.z(), 1e-9f);
            com += volume * toVec((lo + hi) * 0.5f);
            total += volume;
        }
        if (total > 0.0f) com /= total;
        b.com = com;
        std::unique_ptr<btCompoundShape> compound;
        if (b.children.empty()) {
            b.shape = &emptyShape;
            dropContacts(b);
        } else if (b.children.size() == 1 &&
                   (b.children[0]->built.offset.getOrigin() - toBt(com)).length2() < 1e-12f) {
            // One collider centred on the body (a box, a capsule): no compound needed.
            b.shape = b.children[0]->built.shape;
        } else {
            compound =
                std::make_unique<btCompoundShape>(false, static_cast<int>(b.children.size()));
            for (const ColliderSlot* s : b.children) {
                btTransform t = s->built.offset;
                t.setOrigin(t.getOrigin() - toBt(com));
                compound->addChildShape(t, s->built.shape);
            }
            b.shape = compound.get();
        }
        b.rigid->setCollisionShape(b.shape);
        b.compound = std::move(compound);
        applyMass(b);
        applySurface(b);
        applyContinuous(b);
        btTransform pose = bodyPose(b);
        b.rigid->setWorldTransform(pose);
        b.rigid->setInterpolationWorldTransform(pose);
        addToWorld(b);
    }

    float massOf(Entity& b) {
        float m = b.body->mass;
        if (std::isfinite(m) && m > 0.0f) return std::max(m, Rigidbody::kMinMass);
        return Rigidbody::kMinMass;
    }

    void applyMass(Entity& b) {
        btRigidBody& body = *b.rigid;
        if (b.kinematic) {
            body.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            float m = massOf(b);
            btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);  // a ball of radius 0.5
            if (b.shape != &emptyShape) b.shape->calculateLocalInertia(m, inertia);
            body.setMassProps(m, inertia);
        }
        body.updateInertiaTensor();
        // setMassProps marks a massless body static; a kinematic body must stay moving.
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
    }

    // The activation state of a body in the world that is awake.
    static int awakeState(const Entity& b) {
        return b.kinematic || !b.applied.canSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG;
    }

    // A continuous body is swept along each step as a sphere inside its shape, whenever the
    // step moves it further than half that sphere.
    void applyContinuous(Entity& b) {
        btRigidBody& body = *b.rigid;
        if (!b.applied.continuous || b.kinematic || b.shape == &emptyShape) {
            body.setCcdMotionThreshold(0.0f);
            body.setCcdSweptSphereRadius(0.0f);
            return;
        }
        btVector3 lo, hi;
        b.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        float inner = std::min({half.x(), half.y(), half.z()});
        body.setCcdSweptSphereRadius(inner * 0.9f);
        body.setCcdMotionThreshold(inner * 0.5f);
    }

    // One line per field that became unusable (all of them when the body is new).
    void warnFields(const Entity& b, const BodyFields& f, bool all) {
        const BodyFields& was = b.applied;
        // The object's path is only spelled out when there is something to say.
        auto at = [&b] { return "Rigidbody on " + where(*b.object) + ": "; };
        if ((all || !same(f.mass, was.mass)) && !(std::isfinite(f.mass) && f.mass > 0.0f))
            log.write(at() + "mass " + numberText(f.mass) + " is not above 0; using " +
                      numberText(Rigidbody::kMinMass));
        if ((all || !same(f.drag, was.drag)) && !(f.drag >= 0.0f))
            log.write(at() + "drag " + numberText(f.drag) + " is below 0; using 0");
        if ((all || !same(f.angularDrag, was.angularDrag)) && !(f.angularDrag >= 0.0f))
            log.write(at() + "angularDrag " + numberText(f.angularDrag) + " is below 0; using 0");
    }

    void applyBody(Entity& b, bool first) {
        BodyFields f = fieldsOf(*b.body);
        warnFields(b, f, first);
        bool wasInWorld = b.inWorld;
        removeFromWorld(b);
        btRigidBody& body = *b.rigid;
        bool becameDynamic = !first && b.kinematic && !f.kinematic;
        b.kinematic = f.kinematic;
        applyMass(b);
        btVector3 angular(f.rotation[0] ? 0 : 1, f.rotation[1] ? 0 : 1, f.rotation[2] ? 0 : 1);
        btVector3 linear(f.position[0] ? 0 : 1, f.position[1] ? 0 : 1, f.position[2] ? 0 : 1);
        body.setAngularFactor(angular);
        body.setLinearFactor(linear);
        int flags = body.getFlags();
        // The implicit gyroscopic term would leak spin into a frozen axis.
        if (f.rotation[0] || f.rotation[1] || f.rotation[2]) {
            flags &= ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        } else {
            flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        }
        if (f.useGravity) {
            flags &= ~BT_DISABLE_WORLD_GRAVITY;
        } else {
            flags |= BT_DISABLE_WORLD_GRAVITY;
        }
        body.setFlags(flags);
        body.setGravity(f.useGravity ? toBt(settings.gravity) : btVector3(0, 0, 0));
        body.setDamping(
            dampingFor(std::isfinite(f.drag) ? std::max(f.drag, 0.0f) : 0.0f),
            dampingFor(std::isfinite(f.angularDrag) ? std::max(f.angularDrag, 0.0f) : 0.0f));
        body.setSleepingThresholds(settings.sleepThreshold, settings.sleepAngularThreshold);
        if (becameDynamic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        } else {
            body.setLinearVelocity(body.getLinearVelocity() * linear);
            body.setAngularVelocity(body.getAngularVelocity() * angular);
        }
        b.applied = f;
        b.publish();
        body.forceActivationState(awakeState(b));
        body.setDeactivationTime(0.0f);
        applyContinuous(b);
        if (wasInWorld) addToWorld(b);
    }

    // --- stepping -------------------------------------------------------------------------

    // Brings the world up to date with the scene (see the stepping notes in physics.h). Field
    // edits are looked for on every collider and body, since fields may be written directly;
    // poses, world scales, layers and hooks only on entities whose object told of a change.
    void syncFromScene() {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            ColliderSlot& s = *slots[i];
            if (s.parked) continue;
            const Entity* e = s.own ? s.own : s.host;
            Vec3 scale = !e || e->dirty ? s.collider->transform().lossyScale() : s.scale;
            refreshSlot(s, s.collider->describe(), scale);
            refreshSurface(s);
        }
        for (auto& e : entities) {
            if (e->body && !e->parked && fieldsOf(*e->body) != e->applied) applyBody(*e, false);
        }
        syncing.swap(dirty);
        // In the order the entities entered, as the broadphase's tree depends on it.
        std::sort(syncing.begin(), syncing.end(),
                  [](const Entity* a, const Entity* b) { return a->id < b->id; });
        bool staticMoved = false;
        for (Entity* ep : syncing) {
            Entity& e = *ep;
            e.dirty = false;
            if (e.parked) continue;
            syncEntity(e);
            staticMoved = staticMoved || e.moved;
        }
        if (staticMoved) wakeBodiesOnMovedStatics();
        for (Entity* e : syncing)
            e->moved = false;
        syncing.clear();
    }

    void syncEntity(Entity& e) {
        std::uint8_t hooks = e.object->contactHooks();
        if (hooks != e.hooks) {
            // Contacts under way when the first listener arrives begin without an event.
            if (!e.hooks && !e.adopt) {
                e.adopt = true;
                adopting.push_back(&e);
            }
            e.hooks = hooks;
            e.publish();
        }
        const Transform& t = e.object->transform();
        Vec3 p = t.position();
        Quat q = t.rotation();
        if (!finite(p) || !finite(q)) {
            if (!e.badPose) {
                log.write("physics: " + where(*e.object) +
                          " has a position or rotation that is not a number; kept in place");
            }
            e.badPose = true;
            return;
        }
        e.badPose = false;
        bool moved = p != e.pos || q != e.rot;
        if (moved) {
            e.pos = p;
            e.rot = q;
        }
        // A new layer can take away what a body rests on: wake it and what touches it.
        bool relayer = e.layer != e.object->layer();
        e.layer = e.object->layer();
        if (relayer) e.publish();
        if (relayer && e.dynamic()) e.rigid->activate(true);
        bool changed = moved || relayer || e.fresh;
        if (e.body) {
            if (moved) {
                btTransform pose = bodyPose(e);
                e.rigid->setWorldTransform(pose);
                if (e.dynamic()) {
                    e.rigid->setInterpolationWorldTransform(pose);
                    e.rigid->activate(true);
                }
                if (e.inWorld) world->updateSingleAabb(e.rigid);
            }
            // A kinematic body that stayed put sleeps like a static collider (the pieces of
            // a block, a gate's covers): the world neither steps it nor refreshes its box. One
            // that changed is awake for this step and looked at again in the next.
            if (e.kinematic) {
                e.rigid->forceActivationState(changed ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
                e.fresh = false;
                if (changed && !moved) wakeTouching(e);
                if (changed) e.markDirty();
            }
            return;
        }
        if (moved) {
            e.co->setWorldTransform(toBt(p, q) * e.slot->built.offset);
            world->updateSingleAabb(e.co.get());
        }
        if (!e.attached) {
            // Resting static colliders sleep, so sleeping bodies on them cost nothing; a
            // changed one is awake for a step so its pairs are looked at again.
            e.co->forceActivationState(changed ? ACTIVE_TAG : ISLAND_SLEEPING);
            e.fresh = false;
            e.moved = (moved || relayer) && !e.trigger;
            if (changed) e.markDirty();
        }
    }

    // Dynamic bodies resting on `e` look at their pairs again.
    void wakeTouching(const Entity& e) {
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            Entity* a = entityOf(m->getBody0());
            Entity* b = entityOf(m->getBody1());
            if (a == &e && b && b->dynamic()) b->rigid->activate(true);
            if (b == &e && a && a->dynamic()) a->rigid->activate(true);
        }
    }

    void wakeBodiesOnMovedStatics() {
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            Entity* a = entityOf(m->getBody0());
            Entity* b = entityOf(m->getBody1());
            if (!a || !b) continue;
            if (a->moved && b->dynamic()) b->rigid->activate(true);
            if (b->moved && a->dynamic()) a->rigid->activate(true);
        }
    }

    // Moving dynamic bodies (and those that fell asleep in this step) place their objects.
    // Bullet's list of moving bodies is walked, and a body's user index 2 says whether it was
    // awake after the last step (-1 when it has not stepped yet).
    void writeBack() {
        btAlignedObjectArray<btRigidBody*>& bodies = world->getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            btRigidBody& body = *bodies[i];
            int bits = body.getUserIndex();
            if ((bits & kParkedBit) || !(bits & kDynamicBit)) continue;
            bool active = body.isActive();
            if (!active && body.getUserIndex2() == 0) continue;
            body.setUserIndex2(active ? 1 : 0);
            Entity& e = *entityOf(&body);
            const btTransform& w = body.getWorldTransform();
            Quat q = toQuat(w.getRotation());
            Vec3 p = toVec(w.getOrigin()) - q * e.com;
            Transform& t = e.object->transform();
            e.writing = true;
            t.setPosition(p);
            t.setRotation(q);
            e.writing = false;
            e.pos = t.position();
            e.rot = t.rotation();
        }
    }

    void collectContacts() {
        touching.clear();
        for (int i = 0; i < dispatcher->getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            int points = m->getNumContacts();
            if (points == 0) continue;
            int bits = m->getBody0()->getUserIndex() | m->getBody1()->getUserIndex();
            if ((bits & kParkedBit) || !(bits & kAttachedBit)) continue;
            // A pair nobody listens to needs no bookkeeping.
            if (!(bits >> kHookShift)) continue;
            bool trigger = bits & kTriggerBit;
            if (!trigger && !(bits & kDynamicBit)) continue;
            Entity* a = entityOf(m->getBody0());
            Entity* b = entityOf(m->getBody1());
            if (b->id < a->id) std::swap(a, b);
            Contact c{a, b, trigger};
            // A contact found as its first listener arrives is taken as under way.
            bool adopted = a->adopt || b->adopt;
            bool was = adopted || std::binary_search(contacts.begin(), contacts.end(), c);
            // A sleeping pair was not looked at this step: it stays as it was (a new listener
            // goes by the points it had when it fell asleep).
            if (!a->co->isActive() && !b->co->isActive() && !adopted) {
                if (was) touching.push_back(c);
                continue;
            }
            float nearest = m->getContactPoint(0).getDistance();
            for (int j = 1; j < points; ++j)
                nearest = std::min(nearest, m->getContactPoint(j).getDistance());
            // Triggers: from overlap to a slop apart. Solids: from touching while points last.
            bool on =
                trigger ? nearest <= (was ? kTouchSlop : 0.0f) : (was || nearest <= kTouchSlop);
            if (on) touching.push_back(c);
        }
        std::sort(touching.begin(), touching.end());
        touching.erase(std::unique(touching.begin(), touching.end()), touching.end());

        events.clear();
        auto add = [this](EventKind kind, const Contact& c) {
            if ((c.a->hooks | c.b->hooks) & hookOf(kind)) events.push_back({kind, c.a, c.b});
        };
        std::size_t i = 0, j = 0;
        while (i < contacts.size() || j < touching.size()) {
            if (j == touching.size() || (i < contacts.size() && contacts[i] < touching[j])) {
                const Contact& c = contacts[i++];
                if (c.trigger) add(EventKind::exit, c);
            } else if (i == contacts.size() || touching[j] < contacts[i]) {
                const Contact& c = touching[j++];
                if (!c.a->adopt && !c.b->adopt) {
                    add(c.trigger ? EventKind::enter : EventKind::collide, c);
                } else if (c.trigger) {
                    add(EventKind::stay, c);
                }
            } else {
                const Contact& c = touching[j++];
                ++i;
                if (c.trigger) add(EventKind::stay, c);
            }
        }
        contacts.swap(touching);
        for (Entity* e : adopting)
            e->adopt = false;
        adopting.clear();
    }

    void deliver(EventKind kind, const Entity& selfEntity, const Entity& otherEntity) {
        if (!live(selfEntity) || !live(otherEntity)) return;
        Object& self = *selfEntity.object;
        Object& other = *otherEntity.object;
        if (!(self.contactHooks() & hookOf(kind))) return;
        for (std::size_t k = 0;; ++k) {
            // A hook may have taken either side out of the world (or unloaded everything).
            if (!live(selfEntity) || !live(otherEntity)) return;
            if (k >= self.components().size()) return;
            Component* c = self.components()[k].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (kind) {
                case EventKind::enter:
                    c->onContactEnter(other);
                    break;
                case EventKind::stay:
                    c->onContactStay(other);
                    break;
                case EventKind::exit:
                    c->onContactExit(other);
                    break;
                case EventKind::collide:
                    c->onCollide(other);
                    break;
            }
        }
    }

    // Entities that leave the world during delivery stay allocated (dead) until it ends.
    void dispatchEvents() {
        batch.swap(events);
        dispatching = true;
        for (const Event& ev : batch) {
            deliver(ev.kind, *ev.a, *ev.b);
            deliver(ev.kind, *ev.b, *ev.a);
        }
        dispatching = false;
        batch.clear();
        retired.clear();
    }

    void simulate() {
        syncFromScene();
        world->stepSimulation(PhysicsWorld::kFixedStep, 0, PhysicsWorld::kFixedStep);
        aabbsStale = true;
        writeBack();
        collectContacts();
        dispatchEvents();
    }

    void refreshAabbs() {
        if (!aabbsStale) return;
        world->updateAabbs();
        aabbsStale = false;
    }
};

// --- PhysicsWorld -------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Runtime& runtime)
    : runtime_(runtime), impl_(std::make_unique<Impl>(runtime, settings_)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::configure(const PhysicsSettings& settings) {
    settings_ = settings;
    setGravity(settings.gravity);
    impl_->world->getSolverInfo().m_numIterations = settings.solverIterations;
}

void PhysicsWorld::setGravity(Vec3 gravity) {
    if (!finite(gravity)) {
        runtime_.log().write("physics: gravity must be finite; kept " +
                             numberText(settings_.gravity.y) + " on y");
        return;
    }
    settings_.gravity = gravity;
    impl_->world->setGravity(toBt(gravity));
    // Bullet skips sleeping bodies; they would wake up with the old gravity.
    for (const auto& e : impl_->entities) {
        if (e->dynamic() && e->applied.useGravity) e->rigid->setGravity(toBt(gravity));
    }
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    settings_.setCollision(a, b, collide);
    // Sleeping pairs are not looked at; wake everything so each pair is judged again.
    for (const auto& e : impl_->entities) {
        if (e->dynamic()) e->rigid->activate(true);
    }
}

void PhysicsWorld::step(float scaledDelta) {
    lastStepCount_ = 0;
    if (!std::isfinite(scaledDelta) || scaledDelta < 0.0f) {
        runtime_.log().write("physics: ignored a frame time of " + numberText(scaledDelta));
        return;
    }
    Impl& w = *impl_;
    w.accumulator += scaledDelta;
    while (w.accumulator + kStepTolerance >= kFixedStep && lastStepCount_ < kMaxStepsPerFrame) {
        w.accumulator -= kFixedStep;
        ++lastStepCount_;
        w.simulate();
    }
    // Time beyond the cap is dropped.
    if (w.accumulator + kStepTolerance >= kFixedStep) w.accumulator = 0.0;
    w.accumulator = std::max(w.accumulator, 0.0);
}

void PhysicsWorld::clear() {
    impl_->reset();
    // Components still holding ids of the old world (parked ones, destroyed later) let go.
    ++generation_;
}

void PhysicsWorld::syncTransforms() {
    impl_->syncFromScene();
}

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                std::uint32_t layerMask) const {
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        runtime_.log().write("raycast: origin, direction and distance must be numbers");
        return std::nullopt;
    }
    float length = glm::length(direction);
    if (!(length > 1e-12f)) {
        runtime_.log().write("raycast: the direction is zero");
        return std::nullopt;
    }
    if (!(maxDistance > 0.0f)) return std::nullopt;
    Impl& w = *impl_;
    w.refreshAabbs();
    Vec3 dir = direction / length;
    // The ray ends where the world does: a far end at infinity would cost all precision.
    btVector3 lo, hi;
    w.broadphase->getBroadphaseAabb(lo, hi);
    Vec3 far = glm::max(glm::abs(toVec(lo) - origin), glm::abs(toVec(hi) - origin));
    float reach = std::min(maxDistance, glm::length(far) + 1.0f);
    btVector3 from = toBt(origin);
    btVector3 to = toBt(origin + dir * reach);
    RayCallback cb(layerMask, from, to, w.rayCandidates);
    cb.cast(*w.world);
    if (!cb.hasHit()) return std::nullopt;
    Entity* e = entityOf(cb.m_collisionObject);
    if (!e) return std::nullopt;
    RaycastHit hit;
    hit.object = e->object;
    if (e->slot) {
        hit.collider = e->slot->collider;
    } else if (cb.child >= 0 && static_cast<std::size_t>(cb.child) < e->children.size()) {
        hit.collider = e->children[static_cast<std::size_t>(cb.child)]->collider;
    } else if (!e->children.empty()) {
        hit.collider = e->children.front()->collider;
    }
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    Vec3 n = toVec(cb.normal);
    float nl = glm::length(n);
    hit.normal = nl > 0.0f ? n / nl : -dir;
    return hit;
}

// --- colliders and bodies -----------------------------------------------------------------

void PhysicsWorld::addCollider(Collider& c) {
    Impl& w = *impl_;
    if (c.physicsId_ && c.physicsGeneration_ != generation_) c.physicsId_ = 0;
    c.physicsParked_ = false;
    if (ColliderSlot* parked = Impl::find(w.slotById, c.physicsId_); parked && parked->parked) {
        parked->parked = false;
        if (parked->own) w.unparkEntity(*parked->own);
        // Edits made while inactive take effect now.
        w.refreshSlot(*parked, c.describe(), c.transform().lossyScale());
        return;
    }
    if (c.physicsId_) return;
    c.physicsGeneration_ = generation_;
    auto slot = std::make_unique<ColliderSlot>();
    ColliderSlot& s = *slot;
    s.id = w.nextId++;
    s.collider = &c;
    s.desc = c.describe();
    s.scale = c.transform().lossyScale();
    s.friction = c.friction;
    s.restitution = c.restitution;
    s.onBody = w.bodyOf(c.object()) != nullptr;
    w.build(s);
    w.slotById[s.id] = &s;
    w.slots.push_back(std::move(slot));
    c.physicsId_ = s.id;
    w.place(s);
}

void PhysicsWorld::parkCollider(Collider& c) {
    Impl& w = *impl_;
    if (c.physicsGeneration_ != generation_) return;
    ColliderSlot* s = Impl::find(w.slotById, c.physicsId_);
    if (!s || s->parked) return;
    s->parked = true;
    c.physicsParked_ = true;
    if (s->own) w.parkEntity(*s->own);
}

void PhysicsWorld::forgetCollider(Collider& c) {
    if (c.physicsGeneration_ != generation_) {
        c.physicsId_ = 0;
        return;
    }
    removeCollider(c);
}

void PhysicsWorld::removeCollider(Collider& c) {
    Impl& w = *impl_;
    c.physicsParked_ = false;
    if (c.physicsGeneration_ != generation_) c.physicsId_ = 0;
    ColliderSlot* s = Impl::find(w.slotById, std::exchange(c.physicsId_, 0));
    if (!s) return;
    w.unplace(*s);
    w.slotById.erase(s->id);
    std::erase_if(w.slots, [s](const auto& p) { return p.get() == s; });
}

void PhysicsWorld::refreshCollider(Collider& c) {
    Impl& w = *impl_;
    if (ColliderSlot* s = Impl::find(w.slotById, c.physicsId_))
        w.refreshSlot(*s, c.describe(), c.transform().lossyScale());
}

Bounds PhysicsWorld::colliderBounds(const Collider& c) const {
    const Transform& t = c.transform();
    const ColliderSlot* s = Impl::find(impl_->slotById, c.physicsId_);
    if (!s || !s->built.shape) return Bounds{t.position(), Vec3(0.0f)};
    btVector3 lo, hi;
    s->built.shape->getAabb(toBt(t.position(), t.rotation()) * s->built.offset, lo, hi);
    return Bounds{toVec((lo + hi) * 0.5f), toVec((hi - lo) * 0.5f)};
}

void PhysicsWorld::addBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.physicsId_ && rb.physicsGeneration_ != generation_) rb.physicsId_ = 0;
    rb.physicsParked_ = false;
    if (Entity* parked = Impl::find(w.entityById, rb.physicsId_); parked && parked->parked) {
        w.unparkEntity(*parked);
        if (fieldsOf(rb) != parked->applied) w.applyBody(*parked, false);
        return;
    }
    if (rb.physicsId_) return;
    rb.physicsGeneration_ = generation_;
    Object& o = rb.object();
    if (w.bodyOf(o)) {
        runtime_.log().write("Rigidbody on " + where(o) +
                             ": the object already has a Rigidbody; this one does nothing");
        return;
    }
    std::vector<ColliderSlot*> own = w.slotsOf(o);
    for (ColliderSlot* s : own)
        w.unplace(*s);

    Entity& b = w.newEntity(o);
    b.body = &rb;
    b.attached = true;
    // Room for every collider of the object, so that switching one between trigger and solid
    // in play (a knocked-off cube) does not allocate.
    b.children.reserve(static_cast<std::size_t>(
        std::count_if(o.components().begin(), o.components().end(),
                      [](const auto& c) { return dynamic_cast<Collider*>(c.get()) != nullptr; })));
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &w.emptyShape);
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&b);
    b.rigid = body.get();
    b.co = std::move(body);
    b.shape = &w.emptyShape;
    b.kinematic = rb.kinematic;
    w.applyBody(b, true);
    rb.physicsId_ = b.id;
    for (ColliderSlot* s : own)
        w.place(*s);
    if (!b.inWorld) w.rebuildBody(b);

    Vec3 v = std::exchange(rb.pendingVelocity_, Vec3(0.0f));
    Vec3 spin = std::exchange(rb.pendingAngularVelocity_, Vec3(0.0f));
    if (v != Vec3(0.0f)) setBodyVelocity(rb, v, false);
    if (spin != Vec3(0.0f)) setBodyVelocity(rb, spin, true);
}

void PhysicsWorld::parkBody(Rigidbody& rb) {
    Impl& w = *impl_;
    if (rb.physicsGeneration_ != generation_) return;
    if (Entity* b = Impl::find(w.entityById, rb.physicsId_)) {
        w.parkEntity(*b);
        rb.physicsParked_ = true;
    }
}

void PhysicsWorld::forgetBody(Rigidbody& rb) {
    if (rb.physicsGeneration_ != generation_) {
        rb.physicsId_ = 0;
        return;
    }
    removeBody(rb);
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
    Impl& w = *impl_;
    rb.physicsParked_ = false;
    if (rb.physicsGeneration_ != generation_) rb.physicsId_ = 0;
    rb.pendingVelocity_ = Vec3(0.0f);
    rb.pendingAngularVelocity_ = Vec3(0.0f);
    Entity* b = Impl::find(w.entityById, std::exchange(rb.physicsId_, 0));
    if (!b) return;
    Object& o = *b->object;
    std::vector<ColliderSlot*> own = w.slotsOf(o);
    for (ColliderSlot* s : own) {
        if (Entity* e = std::exchange(s->own, nullptr)) w.destroyEntity(*e);
        s->host = nullptr;
    }
    w.destroyEntity(*b);
    // The colliders stay as static ones, unless they are about to leave too.
    if (!o.activeInHierarchy()) return;
    for (ColliderSlot* s : own)
        w.place(*s);
}

void PhysicsWorld::refreshBody(Rigidbody& rb) {
    Impl& w = *impl_;
    Entity* b = Impl::find(w.entityById, rb.physicsId_);
    if (b && fieldsOf(rb) != b->applied) w.applyBody(*b, false);
}

Vec3 PhysicsWorld::bodyVelocity(const Rigidbody& rb, bool angular) const {
    const Entity* b = Impl::find(impl_->entityById, rb.physicsId_);
    if (!b) return Vec3(0.0f);
    return toVec(angular ? b->rigid->getAngularVelocity() : b->rigid->getLinearVelocity());
}

void PhysicsWorld::setBodyVelocity(Rigidbody& rb, Vec3 v, bool angular) {
    Entity* b = Impl::find(impl_->entityById, rb.physicsId_);
    if (!b) return;
    if (!finite(v)) {
        runtime_.log().write("Rigidbody on " + where(*b->object) + ": ignored a velocity that " +
                             "is not a number");
        return;
    }
    btRigidBody& body = *b->rigid;
    if (angular) {
        body.setAngularVelocity(toBt(v) * body.getAngularFactor());
    } else {
        body.setLinearVelocity(toBt(v) * body.getLinearFactor());
    }
    if (v != Vec3(0.0f)) body.activate(true);
}

// --- registration -------------------------------------------------------------------------

void registerPhysicsComponents(Registry& r) {
    registerPhysicsSettings(r);
    r.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass, {.above = 0})
        .field("isKinematic", &Rigidbody::kinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("drag", &Rigidbody::drag, {.min = 0})
        .field("angularDrag", &Rigidbody::angularDrag, {.min = 0})
        .field("freezeRotationX", &Rigidbody::rotationFrozenX)
        .field("freezeRotationY", &Rigidbody::rotationFrozenY)
        .field("freezeRotationZ", &Rigidbody::rotationFrozenZ)
        .field("freezePositionX", &Rigidbody::positionFrozenX)
        .field("freezePositionY", &Rigidbody::positionFrozenY)
        .field("freezePositionZ", &Rigidbody::positionFrozenZ)
        .field("canSleep", &Rigidbody::canSleep)
        .field("continuousCollision", &Rigidbody::continuousCollision);
    r.add<Collider>("Collider")
        .field("isTrigger", &Collider::trigger)
        .field("friction", &Collider::friction, {.min = 0, .max = kMaxFriction})
        .field("restitution", &Collider::restitution, {.min = 0, .max = 1});
    r.add<BoxCollider>("BoxCollider")
        .base<Collider>(r)
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
    r.add<CapsuleCollider>("CapsuleCollider")
        .base<Collider>(r)
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction, {.min = 0, .max = 2});
    r.add<MeshCollider>("MeshCollider").base<Collider>(r).field("convex", &MeshCollider::convex);
}

}  // namespace sawline
