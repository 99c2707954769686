/*
 * Each Task is a lazily started coroutine: its frame is created suspended and runs only when an
 * rvalue Task is co_awaited. The awaiter stores the awaiting coroutine as the continuation and
 * transfers straight into the task. At its final suspend point, the task's frame stays alive and
 * control passes back to that continuation, whose await_resume takes the value or rethrows the
 * stored exception. The Task object owns the frame throughout and destroys it when the Task is
 * destroyed or assigned over.
 */
#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// Single-threaded coroutines for work that waits on the main loop (OCR, the paste delay, the
// automatic-fill delay). A Task starts when awaited and resumes its awaiter when it finishes;
// nothing here blocks or uses threads.
namespace penwright {

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    // Nothing in the body runs at creation; the first resume comes from the awaiter's
    // await_suspend.
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            // Returning the continuation resumes the awaiter by symmetric transfer; a task never
            // awaited has none and simply stays parked at its final point until its Task is
            // destroyed.
            const auto next = self.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    // The exception waits in the promise and is rethrown by take() on the awaiting side.
    void unhandled_exception() noexcept { exception = std::current_exception(); }
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    void return_value(T result) { value = std::move(result); }
    // Valid only after the body finished; the value is moved out, so a second take() would read a
    // moved-from value.
    T take() {
        if (exception) {
            std::rethrow_exception(exception);
        }
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    void return_void() noexcept {}
    void take() {
        if (exception) {
            std::rethrow_exception(exception);
        }
    }
};

} // namespace detail

template <class T = void>
class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() noexcept {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    // The source is left with a null handle, so its destructor destroys nothing.
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { destroy(); }

    // Only an rvalue can be awaited (co_await std::move(task)); the Task still owns the frame
    // afterwards and frees it when it goes out of scope.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() const noexcept { return false; }
            // Returning the task's handle starts it immediately without nesting a resume call on
            // the stack.
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
                handle.promise().continuation = awaiting;
                return handle;
            }
            T await_resume() { return handle.promise().take(); }
        };
        return Awaiter{handle_};
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}
    // Destroying a frame that is still suspended also destroys its locals, such as its pending
    // awaiters.
    void destroy() {
        if (handle_) {
            std::exchange(handle_, {}).destroy();
        }
    }

    Handle handle_;
};

} // namespace penwright
