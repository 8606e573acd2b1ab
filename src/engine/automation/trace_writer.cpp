#include "engine/automation/trace_writer.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/number_text.h"
#include "engine/core/utf8.h"

namespace tw {
namespace {

// Pending lines are handed on once this much has gathered, so long runs do not hold the
// whole trace in memory.
constexpr std::size_t FlushThreshold = std::size_t{64} * 1024;

// Fixed six decimals, then trailing zeros dropped down to one, so 2 reads "2.0" and stays a
// float for whoever parses the trace.
void AppendTime(std::string& out, double seconds) {
  char buffer[512];
  const auto result = FormatFixed(buffer, buffer + sizeof buffer, seconds, 6);
  std::string_view text(buffer, result.ptr - buffer);
  while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.') {
    text.remove_suffix(1);
  }
  if (text == "-0.0") text = "0.0";  // a hair below zero rounds to zero, not minus zero
  out += text;
}

std::string DescribeNumber(double value) {
  if (std::isnan(value)) return "nan";
  return value < 0 ? "-inf" : "inf";
}

void CheckFinite(const nlohmann::ordered_json& value, const std::string& where) {
  if (value.is_number_float()) {
    const double number = value.get<double>();
    if (!std::isfinite(number)) {
      throw std::invalid_argument("trace field '" + where + "' is " + DescribeNumber(number) +
                                  "; JSON has only finite numbers");
    }
  } else if (value.is_object()) {
    for (const auto& [key, item] : value.items()) CheckFinite(item, where + "." + key);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      CheckFinite(value[i], where + "[" + std::to_string(i) + "]");
    }
  }
}

// Text as it stands where it is UTF-8; each byte that is not becomes the four characters \xNN,
// so the trace stays JSON and still shows what was there.
std::string EscapeInvalidUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) {
      static const char* const hex = "0123456789abcdef";
      const unsigned char bad = static_cast<unsigned char>(text[at]);
      out += "\\x";
      out += hex[bad >> 4];
      out += hex[bad & 0xF];
      ++at;
    } else {
      out.append(text, at, length);
      at += length;
    }
  }
  return out;
}

nlohmann::ordered_json WithValidUtf8(const nlohmann::ordered_json& value) {
  if (value.is_string()) return EscapeInvalidUtf8(value.get<std::string>());
  if (value.is_array()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& item : value) out.push_back(WithValidUtf8(item));
    return out;
  }
  if (value.is_object()) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [key, item] : value.items()) out[EscapeInvalidUtf8(key)] = WithValidUtf8(item);
    return out;
  }
  return value;
}

// JSON text must be UTF-8, and the library throws on anything else: a log line quoting a file
// name or a script's bytes may hold any.
std::string DumpEscaped(const nlohmann::ordered_json& value) {
  try {
    return value.dump();
  } catch (const nlohmann::ordered_json::type_error&) {
    return WithValidUtf8(value).dump();
  }
}

}  // namespace

std::unique_ptr<TraceWriter> TraceWriter::ToFile(const std::filesystem::path& file, std::string* error) {
  std::FILE* handle = std::fopen(file.c_str(), "wb");
  if (handle == nullptr) {
    if (error != nullptr) {
      *error = "cannot open trace file '" + file.string() + "' for writing: " + std::strerror(errno);
    }
    return nullptr;
  }
  // Whole lines are gathered here already; a second buffer in stdio could split one.
  std::setvbuf(handle, nullptr, _IONBF, 0);
  return std::unique_ptr<TraceWriter>(new TraceWriter(handle, true, nullptr, file.string()));
}

std::unique_ptr<TraceWriter> TraceWriter::ToStdout() {
  return std::unique_ptr<TraceWriter>(new TraceWriter(stdout, false, nullptr, "standard output"));
}

std::unique_ptr<TraceWriter> TraceWriter::ToString(std::string* sink) {
  if (sink == nullptr) throw std::invalid_argument("TraceWriter::ToString needs a string to write to");
  return std::unique_ptr<TraceWriter>(new TraceWriter(nullptr, false, sink, "string"));
}

TraceWriter::TraceWriter(std::FILE* file, bool ownsFile, std::string* sink, std::string name)
    : _file(file), _ownsFile(ownsFile), _sink(sink), _name(std::move(name)) {}

TraceWriter::~TraceWriter() {
  Flush();
  if (_ownsFile && std::fclose(_file) != 0) Fail("could not close");
  if (!_error.empty() && !_errorSeen) {
    std::fprintf(stderr, "error: trace %s\n", _error.c_str());
  }
}

void TraceWriter::Write(double gameTime, std::uint64_t tick, std::string_view kind, const nlohmann::ordered_json& fields) {
  if (!std::isfinite(gameTime)) {
    throw std::invalid_argument("trace time must be a finite number of seconds, got " + DescribeNumber(gameTime));
  }
  if (kind.empty()) throw std::invalid_argument("trace kind must not be empty");
  if (!fields.is_object() && !fields.is_null()) {
    throw std::invalid_argument(std::string("trace fields must be a JSON object, got ") + fields.type_name());
  }
  for (const char* reserved : {"t", "tick", "kind"}) {
    if (fields.contains(reserved)) {
      throw std::invalid_argument(std::string("trace field '") + reserved + "' is reserved for the line header");
    }
  }
  for (const auto& [key, item] : fields.items()) CheckFinite(item, key);

  std::string line = "{\"t\":";
  AppendTime(line, gameTime);
  line += ",\"tick\":";
  line += std::to_string(tick);
  line += ",\"kind\":";
  line += DumpEscaped(nlohmann::ordered_json(std::string(kind)));
  if (fields.empty()) {
    line += '}';
  } else {
    const std::string body = DumpEscaped(fields);
    line += ',';
    line.append(body, 1, std::string::npos);  // past its '{', keeping its '}'
  }
  line += '\n';

  if (_sink != nullptr) {
    *_sink += line;
    return;
  }
  _pending += line;
  if (_pending.size() >= FlushThreshold) Flush();
}

void TraceWriter::Flush() {
  if (_file == nullptr) return;
  if (!_pending.empty()) {
    const std::size_t written = std::fwrite(_pending.data(), 1, _pending.size(), _file);
    if (written != _pending.size())
      Fail("could not write " + std::to_string(_pending.size()) + " bytes (" + std::strerror(errno) + ")");
    _pending.clear();
  }
  if (std::fflush(_file) != 0) Fail(std::string("could not flush (") + std::strerror(errno) + ")");
}

const std::string& TraceWriter::Error() const {
  if (!_error.empty()) _errorSeen = true;
  return _error;
}

void TraceWriter::Fail(const std::string& what) {
  if (_error.empty()) _error = _name + ": " + what;
}

}  // namespace tw
