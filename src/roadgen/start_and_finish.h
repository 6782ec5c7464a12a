#pragma once
// The start and finish markers of a generated road, shared by both generators: removing the
// previous pair, standing them on the path's two ends and levelling their roll.

#include <string_view>

#include "platform/handle.h"

namespace sawline {

class Component;
class Object;
class RoadPath;

// Destroys the start object and then the finish object, immediately, but only when both
// exist. A marker that is the generator's own object or one of its ancestors is never
// destroyed (that would take the generator with it): the pair stays and a line is logged.
void removeStartAndFinish(const Component& generator, const Ref<Object>& start,
                          const Ref<Object>& finish);

// Sets the Euler z angle of the finish object and then of the start object to 0, keeping x and
// y. Absent objects are skipped.
void levelStartAndFinish(const Ref<Object>& start, const Ref<Object>& finish);

// Start at distance 0 of the path, finish at its measured length, each turned with the road;
// then levelled. Does nothing unless both objects exist.
void placeStartAndFinish(const RoadPath& path, const Ref<Object>& start, const Ref<Object>& finish);

// True when destroying `marker` would destroy `generator`'s own object.
bool markerHoldsGenerator(const Object& marker, const Component& generator);

}  // namespace sawline
