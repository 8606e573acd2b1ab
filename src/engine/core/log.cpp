/*
 * Passes a line to standard error, if level and flags allow, and then to the installed sink, which
 * receives both levels whatever the flags say.
 */
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/static_state.h"

namespace tw {

Log::Sink Log::_sink;
bool Log::_echoToStderr = true;
bool Log::_verbose = false;

void Log::Info(std::string_view line) { Write(LogLevel::Normal, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  if (_echoToStderr && (level == LogLevel::Error || _verbose)) {
    // A string_view need not end in a null character, so the precision tells printf where to stop.
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "", static_cast<int>(line.size()), line.data());
  }
  if (_sink) _sink(level, line);
}

void Log::SetSink(Sink sink) { _sink = std::move(sink); }
void Log::SetEchoToStderr(bool echo) { _echoToStderr = echo; }
void Log::SetVerbose(bool verbose) { _verbose = verbose; }

void Log::Reset() {
  _sink = nullptr;
  _echoToStderr = true;
  _verbose = false;
}

TW_STATIC_RESET(Log::Reset)

}  // namespace tw
