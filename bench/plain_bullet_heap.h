#pragma once
// The physics benchmark's world written against Bullet alone, as a program with no engine around
// it would: a 40 x 40 floor, 300 boxes of mass 1 dropped in a loose 10 x 10 x 3 block (a little
// rotated, so they tumble) and 50 static trigger gates, with the settings the game's physics
// world gives its bodies (sleep thresholds, angular drag, box margins, gyroscopic term), stepped
// once per frame at 1/60 s. It is the reference the game's physics is measured against.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace sawline::bench {

class PlainBulletHeap {
  public:
    static constexpr int kBoxes = 300;
    static constexpr int kGates = 50;
    static constexpr float kStep = 1.0f / 60.0f;

    PlainBulletHeap() { reload(); }
    ~PlainBulletHeap() { clear(); }
    PlainBulletHeap(const PlainBulletHeap&) = delete;
    PlainBulletHeap& operator=(const PlainBulletHeap&) = delete;

    // The same positions and rotations as the game-side heap builds.
    static btVector3 boxPosition(int i) {
        return {static_cast<float>(i % 10) * 1.3f - 6.0f, 1.5f + static_cast<float>(i / 100) * 1.4f,
                static_cast<float>((i / 10) % 10) * 1.3f - 6.0f};
    }
    static btVector3 boxEulerDegrees(int i) {
        return {static_cast<float>(i % 7) * 5.0f, 0.0f, static_cast<float>(i % 5) * 4.0f};
    }
    static btVector3 gatePosition(int i) {
        return {static_cast<float>(i % 10) * 3.5f - 16.0f, 1.5f,
                static_cast<float>(i / 10) * 7.0f - 16.0f};
    }

    void reload() {
        clear();
        config_ = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
        broadphase_ = std::make_unique<btDbvtBroadphase>();
        solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
        world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                           solver_.get(), config_.get());
        world_->setGravity(btVector3(0, -9.81f, 0));
        world_->setForceUpdateAllAabbs(false);

        addStatic(box({20, 0.5f, 20}), btVector3(0, 0, 0), false);
        btCollisionShape* cube = box({0.5f, 0.5f, 0.5f});
        btVector3 inertia;
        cube->calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < kBoxes; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, cube, inertia);
            auto body = std::make_unique<btRigidBody>(info);
            btVector3 e = boxEulerDegrees(i) * SIMD_RADS_PER_DEG;
            body->setWorldTransform(btTransform(fromEuler(e), boxPosition(i)));
            body->setDamping(0.0f, angularDamping(0.05f));
            body->setSleepingThresholds(0.3f, 0.3f);
            body->setFlags(body->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            world_->addRigidBody(body.get());
            objects_.push_back(std::move(body));
        }
        btCollisionShape* gate = box({1.5f, 1.0f, 0.25f});
        for (int i = 0; i < kGates; ++i)
            addStatic(gate, gatePosition(i), true);
    }

    void step() { world_->stepSimulation(kStep, 0, kStep); }

    int awakeBodies() const {
        int n = 0;
        for (const auto& o : objects_)
            n += btRigidBody::upcast(o.get()) && o->isActive() ? 1 : 0;
        return n;
    }

  private:
    // Euler angles applied z, then x, then y, as scene rotations are.
    static btQuaternion fromEuler(const btVector3& r) {
        btQuaternion z(btVector3(0, 0, 1), r.z());
        btQuaternion x(btVector3(1, 0, 0), r.x());
        btQuaternion y(btVector3(0, 1, 0), r.y());
        return y * x * z;
    }
    // Drag d takes d * dt of the velocity away each step; Bullet keeps (1 - damping)^dt.
    static float angularDamping(float drag) {
        float keep = std::max(0.0f, 1.0f - drag * kStep);
        return std::clamp(1.0f - std::pow(keep, 1.0f / kStep), 0.0f, 1.0f);
    }

    btCollisionShape* box(btVector3 half) {
        auto shape = std::make_unique<btBoxShape>(half);
        shape->setMargin(std::min({0.04f, half.x(), half.y(), half.z()}));
        shapes_.push_back(std::move(shape));
        return shapes_.back().get();
    }

    void addStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        object->setCollisionFlags(flags);
        world_->addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        objects_.push_back(std::move(object));
    }

    void clear() {
        if (world_) {
            for (auto& o : objects_) {
                if (auto* body = btRigidBody::upcast(o.get())) {
                    world_->removeRigidBody(body);
                } else {
                    world_->removeCollisionObject(o.get());
                }
            }
        }
        objects_.clear();
        world_.reset();
        solver_.reset();
        broadphase_.reset();
        dispatcher_.reset();
        config_.reset();
        shapes_.clear();
    }

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
};

}  // namespace sawline::bench
