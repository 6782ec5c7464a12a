#include "stack/stack_finish.h"

#include "platform/object.h"
#include "stack/stack.h"

namespace sawline {

void StackFinish::onContactEnter(Object& other) {
    // Carried items touch the line too; only the runner itself finishes.
    Stack* stack = other.get<Stack>();
    if (reached || !stack) return;
    reached = true;
    stack->isFinish = true;
    stack->FinishControl();
    if (Object* cam = finishCamera.get()) cam->setActive(true);
    if (stopRunner) stack->setEnabled(false);
}

}  // namespace sawline
