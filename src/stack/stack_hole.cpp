#include "stack/stack_hole.h"

#include "platform/object.h"
#include "stack/stack.h"

namespace sawline {

void StackHole::onContactEnter(Object& other) {
    // Carried items and falling copies touch the hole too; only the runner starts the drop.
    Stack* stack = other.get<Stack>();
    if (reached || !stack) return;
    reached = true;
    stack->sortNumber = sortNumber;
    stack->holeInNumber = holeInNumber;
    stack->HoleControl();
}

}  // namespace sawline
