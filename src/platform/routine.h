// Timed routines: C++20 coroutines owned by an object.
//
//   Routine WaitForFinish() {
//       co_await wait(2.0);          // seconds of game time
//       FinishPanel->setActive(true);
//   }
//   ... startRoutine(WaitForFinish());
//
// A routine runs synchronously up to its first wait. Waiting routines come due
// after the per-frame calls, in the order they were started; never in the frame
// in which they began to wait. A routine ends with its object (deactivation or
// destruction) and with its scene.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace plimo {

class Routine {
public:
    struct promise_type {
        enum class Wait { None, Seconds, NextFrame, Until };
        Wait wait = Wait::None;
        double seconds = 0.0;
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { reset(); handle_ = std::exchange(o.handle_, {}); }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() { if (handle_) handle_.destroy(); handle_ = {}; }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    Routine::promise_type::Wait kind;
    double seconds = 0.0;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        auto& p = h.promise();
        p.wait = kind;
        p.seconds = seconds;
        p.until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Wait `seconds` of game time (scaled; stands still while the time scale is 0).
inline detail::WaitAwaiter wait(double seconds) { return {Routine::promise_type::Wait::Seconds, seconds, {}}; }
/// Wait for the routine phase of the next frame (runs while paused too).
inline detail::WaitAwaiter nextFrame() { return {Routine::promise_type::Wait::NextFrame, 0.0, {}}; }
/// Wait until `condition` holds; it is polled once per frame, in the routine phase.
/// Name a capturing lambda before awaiting it (`auto ready = [x] {...}; co_await until(ready);`):
/// g++ 12 destroys a capturing lambda written inside the co_await expression twice.
inline detail::WaitAwaiter until(std::function<bool()> condition) {
    return {Routine::promise_type::Wait::Until, 0.0, std::move(condition)};
}

/// Identifies a started routine, to stop it early.
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
};

}  // namespace plimo
