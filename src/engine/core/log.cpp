#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/static_state.h"

namespace tw {

Log::Sink Log::_sink;
bool Log::_echoToStderr = true;

void Log::Info(std::string_view line) { Write(LogLevel::Normal, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
  if (_echoToStderr) {
    std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                 static_cast<int>(line.size()), line.data());
  }
  if (_sink) _sink(level, line);
}

void Log::SetSink(Sink sink) { _sink = std::move(sink); }
void Log::SetEchoToStderr(bool echo) { _echoToStderr = echo; }

void Log::Reset() {
  _sink = nullptr;
  _echoToStderr = true;
}

TW_STATIC_RESET(Log::Reset)

}  // namespace tw
