/*
 * Polls the child count, so cubes need not report leaving.
 */
#include "shooting/breakable_value.h"

#include "platform/object.h"

namespace sawline {

void BrakableValue::onFrame() {
    if (object().childCount() == 0) object().setTag(kUntagged);
}

}  // namespace sawline
