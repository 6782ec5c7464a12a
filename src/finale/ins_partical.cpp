/*
 * Instantiates the effect with no rotation; an empty reference spawns nothing.
 */
#include "finale/ins_partical.h"

#include "platform/object.h"
#include "platform/scene.h"

namespace sawline {

void InsPartical::onBegin() {
    if (partical) scene().instantiate(*partical, transform().position(), identityQuat());
}

}  // namespace sawline
