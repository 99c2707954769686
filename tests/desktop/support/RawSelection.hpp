#pragma once

typedef struct _XDisplay Display;

// The pieces of the selection protocol the tests' hand-written X clients share.
namespace penwright::desktop_test {

// Tells the requestor of a SelectionRequest (passed as its XSelectionRequestEvent) that the
// answer is in `property` of its window; None refuses.
void answerSelectionRequest(::Display* display, const void* request, unsigned long property);

} // namespace penwright::desktop_test
