#pragma once
// Meshes, materials and renderer components. (Being written.)
