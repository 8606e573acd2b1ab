#include "engine/data/json_file.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tw {
namespace {

using nlohmann::json;

std::pair<int, int> At(JsonPlace place) { return {place.line, place.column}; }

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

JsonFile Parsed(const std::string& text) {
  DataError error;
  std::optional<JsonFile> file = JsonFile::Parse(text, "reef.json", error);
  EXPECT_TRUE(file) << error.Format();
  return std::move(*file);
}

TEST(JsonFileTest, EveryValueAndKeyKnowsWhereItStarts) {
  // Keys out of alphabetical order, an escaped key, nesting, a multi-byte character before a
  // value, and an empty object and array: the parser's own order and escapes must not shift a place.
  const JsonFile file = Parsed(
      "{\n"
      "  \"zeta\": [1, {\"deep\": true}],\n"
      "  \"a\\u0062\": \"\xC3\xA9t\xC3\xA9\", \"next\": -2.5e3,\n"
      "\t\"empty\": {}, \"none\": [], \"last\": null\n"
      "}");
  const json& root = file.Root();
  EXPECT_EQ(At(file.PlaceOf(root)), std::pair(1, 1));
  EXPECT_EQ(At(file.KeyPlaceOf(root["zeta"])), std::pair(2, 3));
  EXPECT_EQ(At(file.PlaceOf(root["zeta"])), std::pair(2, 11));
  EXPECT_EQ(At(file.PlaceOf(root["zeta"][1])), std::pair(2, 15));
  EXPECT_EQ(At(file.PlaceOf(root["zeta"][1]["deep"])), std::pair(2, 24));
  EXPECT_EQ(At(file.KeyPlaceOf(root["ab"])), std::pair(3, 3));
  // "été" is five bytes but three characters.
  EXPECT_EQ(At(file.PlaceOf(root["next"])), std::pair(3, 29));
  EXPECT_EQ(At(file.PlaceOf(root["empty"])), std::pair(4, 11));
  EXPECT_EQ(At(file.PlaceOf(root["none"])), std::pair(4, 23));
  EXPECT_EQ(At(file.PlaceOf(root["last"])), std::pair(4, 35));
  // An array element has no key: its key place is its own.
  EXPECT_EQ(At(file.KeyPlaceOf(root["zeta"][0])), std::pair(2, 12));
  // A value made after reading was never in the file.
  EXPECT_EQ(At(file.PlaceOf(json(3))), std::pair(0, 0));

  const DataError error = file.ErrorAt(root["next"], "expected a whole number");
  EXPECT_EQ(error.Format(), "reef.json: expected a whole number (line 3, column 29)");
}

TEST(JsonFileTest, BadJsonSaysWhereAndWhy) {
  const std::pair<std::string, std::pair<int, int>> cases[] = {
      {"", {1, 1}},
      // The parser would take a NUL for the end of the text and drop all after it.
      {std::string("{\"a\": 1}\n\0{\"b\": 2}", 17), {2, 1}},
      {std::string("{\"a\": \"x\0y\"}", 12), {1, 9}},
      {"{\"a\": 1,\n \"b\": }", {2, 7}},
      {"[1, 2", {1, 6}},
      {"{\"a\": 1} x", {1, 10}},
      {"{\"a\": \"\xC3\xA9\" oops}", {1, 11}},
  };
  for (const auto& [text, place] : cases) {
    SCOPED_TRACE(text.c_str());
    DataError error;
    EXPECT_FALSE(JsonFile::Parse(text, "reef.json", error));
    EXPECT_EQ(error.file, "reef.json");
    EXPECT_EQ(std::pair(error.line, error.column), place) << error.Format();
    EXPECT_EQ(error.message.rfind("not valid JSON: ", 0), 0u) << error.message;
    EXPECT_EQ(error.message.find("json.exception"), std::string::npos) << error.message;
  }
  DataError error;
  EXPECT_FALSE(JsonFile::Read("/nonexistent/reef.json", error));
  EXPECT_EQ(error.Format(), "/nonexistent/reef.json: cannot be read");
}

// What the parser itself would throw past a reader, or what would send every reader after it
// down a recursion without end, is refused here, placed and named.
TEST(JsonFileTest, NumbersBeyondRangeAndDeepNestingAreNamedErrors) {
  const std::string deep = std::string(101, '[') + std::string(101, ']');
  const struct {
    std::string text;
    std::pair<int, int> place;
    const char* says;
  } cases[] = {
      {"{\"hp\": 1e400}", {1, 8}, "has the number 1e400, too large for any field"},
      {"{\"s\": \"1e400\",\n \"x\": [2, -1E+999]}", {2, 11}, "has the number -1E+999, too large for any field"},
      {deep, {1, 101}, "nests arrays and objects more than 100 deep"},
      {"{\"a\": " + Repeated("{\"b\": ", 200), {1, 601}, "nests arrays and objects more than 100 deep"},
      // The first fault in the file is the one named.
      {"{\"a\": " + std::string(200, '{'), {1, 8}, "not valid JSON"},
  };
  for (const auto& [text, place, says] : cases) {
    SCOPED_TRACE(text.substr(0, 40));
    DataError error;
    EXPECT_FALSE(JsonFile::Parse(text, "reef.json", error));
    EXPECT_EQ(std::pair(error.line, error.column), place) << error.Format();
    EXPECT_NE(error.message.find(says), std::string::npos) << error.message;
  }
  // Brackets inside strings are text, and a hundred levels are still read.
  const std::string hundred = std::string(100, '[') + "\"[[{{\"" + std::string(100, ']');
  DataError error;
  EXPECT_TRUE(JsonFile::Parse(hundred, "reef.json", error)) << error.Format();
}

TEST(JsonFileTest, UnknownAndRepeatedKeys) {
  const JsonFile file =
      Parsed("\xEF\xBB\xBF{\"size\": 1, \"colour\": {\"size\": 2, \"size\": [3]},\n \"name\": 4, \"size\": 5}");
  const json& root = file.Root();
  const auto unknown = file.UnknownKeys(root, {"size", "name"});
  ASSERT_EQ(unknown.size(), 1u);
  EXPECT_EQ(unknown[0].name, "colour");
  EXPECT_EQ(At(unknown[0].place), std::pair(1, 13));
  EXPECT_TRUE(file.UnknownKeys(root["name"], {"size"}).empty());

  // The parser keeps the last of a repeated key; the earlier ones are listed, and the places of
  // the values kept are right, whatever shape the dropped ones had.
  ASSERT_EQ(file.RepeatedKeys().size(), 2u);
  EXPECT_EQ(file.RepeatedKeys()[0].name, "size");
  EXPECT_EQ(At(file.RepeatedKeys()[0].place), std::pair(1, 2));
  EXPECT_EQ(At(file.RepeatedKeys()[1].place), std::pair(1, 24));
  EXPECT_EQ(At(file.PlaceOf(root["colour"]["size"][0])), std::pair(1, 44));
  EXPECT_EQ(At(file.KeyPlaceOf(root["size"])), std::pair(2, 13));
}

}  // namespace
}  // namespace tw
