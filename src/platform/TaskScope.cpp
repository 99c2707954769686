#include "platform/TaskScope.hpp"

#include <vector>

namespace penwright {

TaskScope::~TaskScope() {
    // Destroying a frame can release objects whose destructors touch this scope; work on a copy.
    std::vector<void*> frames(live_.begin(), live_.end());
    live_.clear();
    for (void* frame : frames) {
        std::coroutine_handle<Root::promise_type>::from_address(frame).destroy();
    }
}

TaskScope::Root TaskScope::runVoid(Task<void> task, std::function<void()> onDone) {
    co_await std::move(task);
    if (onDone) {
        onDone();
    }
}

void TaskScope::start(Root root) {
    root.handle.promise().scope = this;
    live_.insert(root.handle.address());
    root.handle.resume();
}

void TaskScope::finished(std::coroutine_handle<Root::promise_type> handle) {
    live_.erase(handle.address());
    handle.destroy();
}

} // namespace penwright
