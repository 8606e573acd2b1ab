#pragma once

namespace tw {

// Program-wide state lives in statics on the class that owns it. Each such class registers
// how to put it back to its program-start values, so the app starts clean and every test
// fixture can wipe what the previous test left behind.
class StaticState {
 public:
  using ResetFunction = void (*)();

  static void Register(ResetFunction reset);
  static void ResetAll();
};

// Registers a reset function from a .cpp file at load time:
//   TW_STATIC_RESET(Time::Reset);
#define TW_STATIC_RESET_CONCAT2(a, b) a##b
#define TW_STATIC_RESET_CONCAT(a, b) TW_STATIC_RESET_CONCAT2(a, b)
#define TW_STATIC_RESET(fn)                                            \
  namespace {                                                          \
  const bool TW_STATIC_RESET_CONCAT(tw_static_reset_, __LINE__) = [] { \
    ::tw::StaticState::Register(fn);                                   \
    return true;                                                       \
  }();                                                                 \
  }

}  // namespace tw
