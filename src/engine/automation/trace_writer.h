#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tw {

// Writes the trace of a headless run as JSON lines:
//   {"t":1.25,"tick":63,"kind":"log","level":"info","text":"wave 1"}
// "t" is game time rounded to 6 decimals, so floating noise never changes the bytes; the
// caller's fields follow in the order given. Same calls give the same bytes.
//
// Lines are kept whole in memory and handed to the file only as whole lines, so even a run
// that dies leaves no half line behind. Flush() and the destructor write what is pending.
class TraceWriter {
 public:
  // nullptr and a message in *error when the file cannot be opened.
  static std::unique_ptr<TraceWriter> ToFile(const std::filesystem::path& file, std::string* error);
  static std::unique_ptr<TraceWriter> ToStdout();
  // Appends each line to *sink at once; for tests.
  static std::unique_ptr<TraceWriter> ToString(std::string* sink);

  ~TraceWriter();
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;

  // `fields` is an object (or null for none). It is an ordered_json so that keys keep the
  // order they were given in; a plain nlohmann::json converts, with its keys sorted.
  // Throws std::invalid_argument for an empty kind, a time or field number that is not finite,
  // fields that are not an object, or a field named "t", "tick" or "kind"; nothing is written.
  void Write(double gameTime, std::uint64_t tick, std::string_view kind, const nlohmann::ordered_json& fields = nullptr);
  void Flush();

  // The first failure to write, or empty while all is well. The destructor reports a failure
  // on standard error if nobody asked.
  const std::string& Error() const;

 private:
  TraceWriter(std::FILE* file, bool ownsFile, std::string* sink, std::string name);
  void Fail(const std::string& what);

  std::FILE* _file = nullptr;
  bool _ownsFile = false;
  std::string* _sink = nullptr;
  std::string _name;
  std::string _pending;
  std::string _error;
  mutable bool _errorSeen = false;
};

}  // namespace tw
