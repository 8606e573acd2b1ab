#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tw {

enum class LogLevel { Normal, Error };

// The engine's log. Lines go to whatever sink the automation layer installs (the trace), so
// scripts can expect them. Errors are echoed on standard error too; normal lines only in a
// verbose run, so a player's terminal does not fill with the game's chatter.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  static void SetSink(Sink sink);
  // Off: nothing on standard error at all (the tests' own sinks).
  static void SetEchoToStderr(bool echo);
  static void SetVerbose(bool verbose);

  static void Reset();

 private:
  static Sink _sink;
  static bool _echoToStderr;
  static bool _verbose;
};

}  // namespace tw
