#pragma once
// What both road generators do around building a path: finding the components they work on
// (logging a line when one is missing) and setting up the road mesh for a generated road.

namespace sawline {

class Component;
class RoadMeshCreator;
class RoadPath;

// The RoadPath on the generator's object, or null after logging that `step` needs one.
RoadPath* generatorRoadPath(const Component& generator, const char* step);

// The RoadMeshCreator on the generator's object that GeneratePath shapes, or null after logging
// why the road cannot be generated (no mesh creator, fewer than one point).
RoadMeshCreator* generatorMesh(const Component& generator, int amountOfPoints);

// A generated road's mesh: a flat surface `roadWidth` wide, its texture tiled `tiling` times.
void shapeGeneratedMesh(RoadMeshCreator& mesh, float tiling, float roadWidth);

}  // namespace sawline
