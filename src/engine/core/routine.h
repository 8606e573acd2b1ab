#pragma once

// Timed routines are C++20 coroutines. This header is the only place that touches the coroutine
// machinery, and it also builds against <experimental/coroutine> for toolchains that still ship
// the coroutines-TS version.

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#if defined(__cpp_impl_coroutine) && __has_include(<coroutine>)
#include <coroutine>
namespace tw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tw::coro
#else
#include <experimental/coroutine>
namespace tw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tw::coro
#endif

#include "engine/core/time.h"

namespace tw {

using RoutineId = std::uint64_t;

// What a suspended routine waits for. A routine never resumes in the tick it suspended in.
struct RoutineWait {
  enum class Kind { NextTick, GameSeconds, RealSeconds, Condition, FixedStep };
  Kind kind = Kind::NextTick;
  double until = 0;                  // GameSeconds: Time::Clock(); RealSeconds: Time::RealClock()
  std::uint64_t fixedStepsSeen = 0;  // FixedStep: Time::FixedStepCount() when it suspended
  std::function<bool()> condition;   // Condition
  std::uint64_t suspendedAtTick = 0;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;

    Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // Stay suspended at the end so the scheduler sees done() and frees the frame itself.
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, nullptr)) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (_handle) _handle.destroy();
      _handle = std::exchange(other._handle, nullptr);
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (_handle) _handle.destroy();
  }

  Handle Release() { return std::exchange(_handle, nullptr); }

 private:
  explicit Routine(Handle handle) : _handle(handle) {}
  Handle _handle = nullptr;
};

namespace detail {
template <class Fill> struct WaitAwaiter {
  Fill fill;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) {
    RoutineWait& wait = handle.promise().wait;
    wait = RoutineWait{};
    wait.suspendedAtTick = Time::TickNumber();
    fill(wait);
  }
  void await_resume() const noexcept {}
};
template <class Fill> WaitAwaiter<Fill> MakeWait(Fill fill) { return WaitAwaiter<Fill>{std::move(fill)}; }
}  // namespace detail

// co_await WaitSeconds(3): three seconds of game time (held while the time scale is 0).
inline auto WaitSeconds(double seconds) {
  return detail::MakeWait([seconds](RoutineWait& w) {
    w.kind = RoutineWait::Kind::GameSeconds;
    w.until = Time::Clock() + seconds;
  });
}

// co_await WaitRealSeconds(0.02): unscaled real time, for things that move while the game is held.
inline auto WaitRealSeconds(double seconds) {
  return detail::MakeWait([seconds](RoutineWait& w) {
    w.kind = RoutineWait::Kind::RealSeconds;
    w.until = Time::RealClock() + seconds;
  });
}

// co_await WaitUntil([&]{ return ready; }): tested once each tick from the next tick on.
inline auto WaitUntil(std::function<bool()> condition) {
  return detail::MakeWait([condition = std::move(condition)](RoutineWait& w) {
    w.kind = RoutineWait::Kind::Condition;
    w.condition = condition;
  });
}

// co_await WaitFixedStep(): resumes in the first tick in which a fixed step has passed.
inline auto WaitFixedStep() {
  return detail::MakeWait([](RoutineWait& w) {
    w.kind = RoutineWait::Kind::FixedStep;
    w.fixedStepsSeen = Time::FixedStepCount();
  });
}

// co_await WaitNextTick(): resumes in the next tick.
inline auto WaitNextTick() {
  return detail::MakeWait([](RoutineWait& w) { w.kind = RoutineWait::Kind::NextTick; });
}

}  // namespace tw
