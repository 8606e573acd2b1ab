#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tw {

enum class LogLevel { Normal, Error };

// The engine's log. Lines go to standard error and to whatever sink the automation layer
// installs (the trace), so scripts can expect them.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  static void SetSink(Sink sink);
  static void SetEchoToStderr(bool echo);

  static void Reset();

 private:
  static Sink _sink;
  static bool _echoToStderr;
};

}  // namespace tw
