/*
 * Pins the exact bytes a TraceWriter puts out: one JSON object a line, with t, tick and kind first
 * and the caller's fields after them. The tests send the same kind of calls to a string or to a
 * file and compare whole lines, so a change in key order, number format or escaping fails here.
 * Text in a string is read while the writer still lives, but a file is read only after Flush or
 * after the writer is gone, since its lines may still be pending. Refused writes throw, while a
 * failing device is reported through Error().
 */
#include "engine/automation/trace_writer.h"
#include "support/engine_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace tw {
namespace {

using nlohmann::ordered_json;

// Binary mode keeps the line ends as they are on disk, so the comparison is byte for byte. A file
// that does not open reads as an empty string.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(TraceWriterTest, WritesTheHeaderThenTheFieldsInTheOrderGiven) {
  std::string out;
  {
    auto trace = TraceWriter::ToString(&out);
    trace->Write(0.0, 0, "scene", {{"name", "Level1"}, {"entities", 12}});
    trace->Write(1.25, 63, "log", {{"text", "wave \"1\" starts"}, {"level", "info"}});
    trace->Write(2.0, 100, "quit");
  }
  EXPECT_EQ(out, R"({"t":0.0,"tick":0,"kind":"scene","name":"Level1","entities":12})"
                 "\n"
                 R"({"t":1.25,"tick":63,"kind":"log","text":"wave \"1\" starts","level":"info"})"
                 "\n"
                 R"({"t":2.0,"tick":100,"kind":"quit"})"
                 "\n");
}

TEST(TraceWriterTest, RoundsTimeToSixDecimals) {
  double fiftySteps = 0;
  for (int i = 0; i < 50; ++i) fiftySteps += 0.02;  // 1.0000000000000007

  // 0.0000016 rounds up to 0.000002 and 1e-7 rounds down to nothing, yet the ".0" stays so that t
  // still reads as a decimal number. -1e-9 must lose its sign as well: a plain rounding would
  // leave negative zero and write "-0.0".
  const struct {
    double t;
    const char* written;
  } cases[] = {
      {fiftySteps, "1.0"},
      {0.1 + 0.2, "0.3"},
      {3.0, "3.0"},
      {0.000001, "0.000001"},
      {0.0000016, "0.000002"},
      {1e-7, "0.0"},
      {-1e-9, "0.0"},
      {-0.5, "-0.5"},
      {12345.678901234, "12345.678901"},
      {1e15, "1000000000000000.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    std::string out;
    TraceWriter::ToString(&out)->Write(c.t, 1, "tick");
    EXPECT_EQ(out, std::string(R"({"t":)") + c.written +
                       R"(,"tick":1,"kind":"tick"})"
                       "\n");
  }
}

TEST(TraceWriterTest, FormatsFieldValuesStably) {
  std::string out;
  auto trace = TraceWriter::ToString(&out);
  // The largest 64-bit tick has to stay an unsigned integer all the way; passing through a double
  // would turn it into 18446744073709551616.
  trace->Write(0.5, std::numeric_limits<std::uint64_t>::max(), "values",
               {{"int", 7},
                {"negative", -3},
                {"tenth", 0.1},
                {"small", 1e-6},
                {"whole", 2.0},
                {"single", 0.1f},
                {"list", {1, 2.5}},
                {"nothing", nullptr},
                {"yes", true},
                {"text", "café\ttab"}});
  // The six-decimal rounding belongs to t alone. As a field 1e-6 is written 1e-06, and 0.1f shows
  // the digits it has once widened to double, where the double 0.1 stays 0.1.
  EXPECT_EQ(out, R"({"t":0.5,"tick":18446744073709551615,"kind":"values","int":7,"negative":-3,)"
                 R"("tenth":0.1,"small":1e-06,"whole":2.0,"single":0.10000000149011612,)"
                 R"("list":[1,2.5],"nothing":null,"yes":true,"text":"café\ttab"})"
                 "\n");
}

TEST(TraceWriterTest, PlainJsonFieldsComeOutSortedByKey) {
  std::string out;
  // nlohmann::json keeps its keys in a sorted map, so the order b, a is already lost before Write
  // sees the fields. Callers who need their own order must pass ordered_json.
  TraceWriter::ToString(&out)->Write(0, 0, "k", nlohmann::json{{"b", 1}, {"a", 2}});
  EXPECT_EQ(out, R"({"t":0.0,"tick":0,"kind":"k","a":2,"b":1})"
                 "\n");
}

// A write is checked in full before anything goes out: each case must throw std::invalid_argument
// with exactly this message and leave the string empty, with no half line behind.
TEST(TraceWriterTest, RefusesBadWritesAndWritesNothingOfThem) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    std::function<void(TraceWriter&)> write;
    std::string error;
  } cases[] = {
      {"nan time", [](TraceWriter& t) { t.Write(std::nan(""), 0, "k"); },
       "trace time must be a finite number of seconds, got nan"},
      {"empty kind", [](TraceWriter& t) { t.Write(0, 0, ""); }, "trace kind must not be empty"},
      {"array fields", [](TraceWriter& t) { t.Write(0, 0, "k", ordered_json::array({1})); },
       "trace fields must be a JSON object, got array"},
      {"reserved key",
       [](TraceWriter& t) {
         t.Write(0, 0, "k", {{"a", 1}, {"tick", 2}});
       },
       "trace field 'tick' is reserved for the line header"},
      {"nested inf",
       [inf](TraceWriter& t) {
         // The value sits in an object inside an array, so the check has to go down through both,
         // and the message names the way there as enemies[0].speed.
         t.Write(0, 0, "dump", {{"enemies", ordered_json::array({{{"speed", -inf}}})}});
       },
       "trace field 'enemies[0].speed' is -inf; JSON has only finite numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    auto trace = TraceWriter::ToString(&out);
    try {
      c.write(*trace);
      ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
      EXPECT_EQ(error.what(), c.error);
    }
    EXPECT_EQ(out, "");
  }
}

TEST(TraceWriterTest, BytesThatAreNotUtf8AreEscapedAndTheRestKept) {
  // Each bad byte gets an escape of its own, so the three bytes of the surrogate give three. The
  // backslash is itself escaped in the JSON, so a reader who decodes the line gets the visible
  // characters \xff and not the byte.
  const struct {
    std::string text;
    std::string written;  // as it stands in the trace line
  } cases[] = {
      {"bad \xff byte", R"(bad \\xff byte)"},
      {"cut \xC3", R"(cut \\xc3)"},                     // a sequence cut short
      {"overlong \xC0\xAF", R"(overlong \\xc0\\xaf)"},  // '/' in two bytes
      {"surrogate \xED\xA0\x80", R"(surrogate \\xed\\xa0\\x80)"},
      {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x90\x9F", "\xC3\xA9t\xC3\xA9 \xF0\x9F\x90\x9F"},  // valid: as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    std::string out;
    auto trace = TraceWriter::ToString(&out);
    // The same text goes in at the top level and inside a nested array, and the nested key has a
    // bad byte too, because keys need the escaping as much as values do.
    trace->Write(0, 1, "log", {{"text", c.text}, {"nested", {{"k\xff", {c.text}}}}});
    EXPECT_EQ(out, R"({"t":0.0,"tick":1,"kind":"log","text":")" + c.written + R"(","nested":{"k\\xff":[")" + c.written +
                       "\"]}}\n");
    // The parser refuses strings that are not UTF-8, so this also shows that no raw bad byte got
    // through.
    EXPECT_TRUE(nlohmann::json::accept(out)) << out;
  }
}

class TraceWriterFileTest : public testing::EngineTest {};

TEST_F(TraceWriterFileTest, FileGetsTheSameBytesAsAString) {
  const auto file = _dir / "trace.jsonl";
  std::string expected;
  std::string error;
  {
    // Both writers end with this block, which puts the last pending lines in the file before it is
    // read below.
    auto toFile = TraceWriter::ToFile(file, &error);
    ASSERT_NE(toFile, nullptr) << error;
    auto toString = TraceWriter::ToString(&expected);
    // Enough lines to pass the point where pending lines are handed to the file.
    for (std::uint64_t tick = 0; tick < 5000; ++tick) {
      const ordered_json fields = {{"x", tick * 0.25}, {"name", "fish " + std::to_string(tick)}};
      toFile->Write(tick * 0.02, tick, "move", fields);
      toString->Write(tick * 0.02, tick, "move", fields);
    }
    EXPECT_EQ(toFile->Error(), "");
  }
  // Guards the test itself. The shortest line, that of tick 0, is 57 bytes with its newline, so
  // 5000 lines come to at least 285,000 bytes.
  EXPECT_GT(expected.size(), 64u * 1024);
  EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(TraceWriterFileTest, FlushPutsPendingLinesOnDisk) {
  const auto file = _dir / "trace.jsonl";
  std::string error;
  auto trace = TraceWriter::ToFile(file, &error);
  ASSERT_NE(trace, nullptr) << error;
  trace->Write(0.5, 25, "log", {{"text", "hello"}});
  // The writer is still open when the file is read, so Flush alone must have put the line there.
  trace->Flush();
  EXPECT_EQ(ReadFile(file), R"({"t":0.5,"tick":25,"kind":"log","text":"hello"})"
                            "\n");
}

TEST_F(TraceWriterFileTest, OpenFailureSaysWhichFileAndWhy) {
  const auto file = _dir / "missing" / "trace.jsonl";
  std::string error;
  EXPECT_EQ(TraceWriter::ToFile(file, &error), nullptr);
  EXPECT_EQ(error, "cannot open trace file '" + file.string() + "' for writing: No such file or directory");
}

TEST(TraceWriterDeviceTest, WriteFailureIsReported) {
  // On Linux /dev/full opens normally and then fails writes for lack of space, so ToFile succeeds
  // and the error shows only once the line is flushed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::string error;
  auto trace = TraceWriter::ToFile("/dev/full", &error);
  ASSERT_NE(trace, nullptr) << error;
  trace->Write(0, 0, "log", {{"text", "lost"}});
  trace->Flush();
  // rfind with position 0 can match only at the start, which makes this a prefix check; the reason
  // that follows is left open.
  EXPECT_EQ(trace->Error().rfind("/dev/full: could not write", 0), 0u) << trace->Error();
}

}  // namespace
}  // namespace tw
