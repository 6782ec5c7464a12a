#pragma once
// A finish-point marker between finish gates: the runner scores one point per marker passed.

#include "platform/component.h"

namespace sawline {

class FinishPoint : public Component {};

}  // namespace sawline
