/*
 * Handles the two marker objects of a generated road as a pair. Removal and placement act only
 * when both objects exist, while levelling takes each on its own. Removal first asks whether
 * either marker holds the generator, and placement ends with levelling.
 */
#include "roadgen/start_and_finish.h"

#include "platform/log.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

namespace {
void levelRoll(Object* o) {
    if (!o) return;
    Vec3 e = o->transform().eulerAngles();
    o->transform().setEulerAngles({e.x, e.y, 0.0f});
}
}  // namespace

bool markerHoldsGenerator(const Object& marker, const Component& generator) {
    const Object& self = generator.object();
    return &self == &marker || self.isDescendantOf(marker);
}

void removeStartAndFinish(const Component& generator, const Ref<Object>& start,
                          const Ref<Object>& finish) {
    Object* s = start.get();
    Object* f = finish.get();
    // A marker whose partner is gone is left in the scene.
    if (!s || !f) return;
    // Both markers are tested before either is destroyed, so a refusal leaves the pair whole.
    if (markerHoldsGenerator(*s, generator) || markerHoldsGenerator(*f, generator)) {
        generator.runtime().log().write(generator.type().name() + " on " +
                                        generator.object().path() +
                                        ": the start or finish object holds the generator itself; "
                                        "it is not destroyed");
        return;
    }
    // After this call f may point at an object destroyed along with its parent, so the Ref is read
    // again instead.
    generator.scene().destroy(*s);
    // The finish object may have been a descendant of the start object.
    if (Object* still = finish.get()) generator.scene().destroy(*still);
}

void levelStartAndFinish(const Ref<Object>& start, const Ref<Object>& finish) {
    levelRoll(finish.get());
    levelRoll(start.get());
}

void placeStartAndFinish(const RoadPath& path, const Ref<Object>& start,
                         const Ref<Object>& finish) {
    Object* s = start.get();
    Object* f = finish.get();
    if (!s || !f) return;
    s->transform().setPositionAndRotation(path.pointAtDistance(0.0f),
                                          path.rotationAtDistance(0.0f));
    float end = path.length();
    f->transform().setPositionAndRotation(path.pointAtDistance(end), path.rotationAtDistance(end));
    // Has to come after both placements: each sets the whole rotation, which would bring the
    // path's roll back.
    levelStartAndFinish(start, finish);
}

}  // namespace sawline
