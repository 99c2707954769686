#pragma once

#include "platform/Task.hpp"

#include <coroutine>
#include <functional>
#include <memory>
#include <unordered_set>

namespace penwright {

// Owns the tasks an object starts and has not seen finish. Destroying the scope destroys
// every suspended task (cancelling the timers and callbacks it waits on), so no task ever
// resumes into a destroyed owner: declare the scope as the owner's last member.
class TaskScope {
public:
    TaskScope() = default;
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;
    ~TaskScope();

    // Starts `task` now; `onDone` receives its result unless the scope dies first.
    template <class T>
    void spawn(Task<T> task, std::function<void(T)> onDone = {}) {
        start(run(std::move(task), std::move(onDone)));
    }
    void spawn(Task<void> task, std::function<void()> onDone = {}) {
        start(runVoid(std::move(task), std::move(onDone)));
    }

    std::size_t pendingCount() const { return live_.size(); }

private:
    struct Root {
        struct promise_type {
            TaskScope* scope = nullptr;
            Root get_return_object() noexcept {
                return Root{std::coroutine_handle<promise_type>::from_promise(*this)};
            }
            std::suspend_always initial_suspend() noexcept { return {}; }
            struct FinalAwaiter {
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<promise_type> self) noexcept {
                    self.promise().scope->finished(self);
                }
                void await_resume() const noexcept {}
            };
            FinalAwaiter final_suspend() noexcept { return {}; }
            void return_void() noexcept {}
            void unhandled_exception() noexcept { std::terminate(); }
        };
        std::coroutine_handle<promise_type> handle;
    };

    template <class T>
    static Root run(Task<T> task, std::function<void(T)> onDone) {
        T result = co_await std::move(task);
        if (onDone) {
            onDone(std::move(result));
        }
    }
    static Root runVoid(Task<void> task, std::function<void()> onDone);

    void start(Root root);
    void finished(std::coroutine_handle<Root::promise_type> handle);

    std::unordered_set<void*> live_;
};

} // namespace penwright
