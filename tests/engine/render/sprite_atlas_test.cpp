/*
 * Tests how sprite sheet JSON and font catalogs on disk become entries in the asset libraries, and
 * which message comes out when the data is broken. WriteSheet pairs a sheet's JSON with
 * header-only PNGs whose size is taken from that JSON, so a table case fails for the fault it
 * names and not for a picture that disagrees. The libraries are program-wide state and a sheet id
 * can be loaded once, which is why the table loops call StaticState::ResetAll before they load.
 * The last test leaves made-up data behind and checks the built assets: sizes, texture limits and
 * the padding between packed sprites.
 */
#include "engine/render/sprite_atlas.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/asset_library.h"
#include "engine/core/static_state.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"
#include "engine/ui/font_catalog.h"
#include "support/engine_fixture.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

// One error per line. It is streamed into assertions on the error count, so a wrong count prints
// the messages themselves.
std::string Joined(const DataErrors& errors) {
  std::string text;
  for (const DataError& error : errors) text += error.Format() + "\n";
  return text;
}

// Gives each test a data folder laid out as the loaders expect it, with `sprites` and `fonts`
// below `_dir`. Both start empty, which MissingFilesAndFolders relies on.
class SpriteAtlasTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    // The base goes first: the folders below are built from `_dir`, which this class does not set.
    EngineTest::SetUp();
    fs::create_directories(_dir / "sprites");
    fs::create_directories(_dir / "fonts");
  }

  // An atlas and, for each of its pages, a stand-in for the PNG: the loader reads no pixel, only
  // the size in the header, which says what the page says.
  fs::path WriteSheet(const std::string& id, const std::string& json, bool withImage = true) {
    // A caller that passes false puts its own bytes at the picture's path.
    if (withImage) {
      // With exceptions off, malformed text gives a discarded value instead of throwing, so the
      // cases with broken JSON get past this point and reach the loader.
      const nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
      // Falls back to 1 for a size that is missing, negative, fractional or text, so a picture can
      // be written for bad sheets too. The order of the checks matters: indexing a const object by
      // a key it lacks is undefined, so contains() comes first.
      const auto sizeOf = [](const nlohmann::json& page, const char* key) {
        return page.is_object() && page.contains(key) && page[key].is_number_unsigned() ? page[key].get<unsigned>() : 1u;
      };
      // A sheet without a page list is treated as a list of one page, the document itself, so one
      // loop serves both forms. Broken JSON also ends up as that single page and gets a 1 x 1
      // picture.
      const bool paged = parsed.is_object() && parsed.contains("pages") && parsed["pages"].is_array();
      const nlohmann::json pages = paged ? parsed["pages"] : nlohmann::json::array({parsed});
      for (std::size_t i = 0; i < pages.size(); ++i) {
        // The name comes from the id and the index, not from the JSON: page 0 of "s" is s.png,
        // page 1 is s.1.png. A case whose JSON names gone.png or s.9.png therefore finds no such
        // file.
        Write("sprites/" + id + (i ? "." + std::to_string(i) : "") + ".png",
              PngHeader(sizeOf(pages[i], "width"), sizeOf(pages[i], "height")));
      }
    }
    // Written exactly as given, not as parsed above, so duplicate keys and syntax errors survive
    // for the loader to find.
    Write("sprites/" + id + ".json", json);
    return _dir / "sprites" / (id + ".json");
  }

 public:
  // The first bytes of a PNG of that size: the signature and the IHDR chunk.
  static std::string PngHeader(std::uint32_t width, std::uint32_t height) {
    // The length is spelled out because the literal holds zero bytes, at which a plain C string
    // would end. 8 bytes of signature, 4 of chunk length and 4 of chunk name make 16.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t side : {width, height}) {
      // PNG numbers are big-endian: 65535 becomes 00 00 FF FF. Width lands at byte 16 and height
      // at byte 20, where PngSize below reads them.
      for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((side >> shift) & 0xFF);
    }
    // Bit depth 8, colour type 6 (RGBA), then compression, filter and interlace at 0. The result
    // is 29 bytes and stops before the chunk's checksum.
    return bytes + std::string("\x08\x06\0\0\0", 5);
  }
};

// A 64 x 32 sheet with two sprites; `sprite` replaces the second one's body.
std::string Atlas(
    const std::string& sprite = R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 0.1], "pixelsPerUnit": 1})") {
  // `sprite` is spliced in as text, so a case can pass something that is not even an object. The
  // default flag touches the right and bottom edges exactly (34 + 30 = 64, 0 + 32 = 32), which
  // must still be accepted. It also leaves out "opaque", which fish sets.
  return R"({"image": "s.png", "width": 64, "height": 32, "sprites": {
    "fish": {"x": 2, "y": 2, "w": 30, "h": 20, "pivot": [0.25, 0.75], "pixelsPerUnit": 100, "opaque": true},
    "flag": )" +
         sprite + "}}";
}

TEST_F(SpriteAtlasTest, GoodAtlasFillsBothLibraries) {
  DataErrors errors;
  ASSERT_TRUE(LoadSpriteAtlas(WriteSheet("s", Atlas()), errors)) << Joined(errors);
  EXPECT_TRUE(errors.empty());

  // The sheet's id is the JSON file's name without its extension.
  const SpriteSheet* sheet = AssetLibrary<SpriteSheet>::Find("s");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->width, 64);
  EXPECT_EQ(sheet->height, 32);
  // The JSON gives a bare file name; the loader resolves it against the folder the JSON is in.
  EXPECT_EQ(sheet->image, _dir / "sprites" / "s.png");

  // A sprite's id is the sheet's id, a slash and its key in the JSON, so two sheets may use the
  // same key.
  EXPECT_EQ(AssetLibrary<Sprite>::Ids(), (std::vector<std::string>{"s/fish", "s/flag"}));
  const Sprite* fish = AssetLibrary<Sprite>::Find("s/fish");
  ASSERT_NE(fish, nullptr);
  // Compares addresses: the sprite must point at the library's own sheet, not at a copy.
  EXPECT_EQ(fish->sheet, sheet);
  EXPECT_EQ(fish->x, 2);
  EXPECT_EQ(fish->y, 2);
  EXPECT_EQ(fish->width, 30);
  EXPECT_EQ(fish->height, 20);
  EXPECT_EQ(fish->pivot, (Vec2{0.25f, 0.75f}));
  // Size in the world is pixels divided by pixelsPerUnit: 30 / 100 = 0.3. That has no exact float,
  // hence the tolerant comparison, while the pivot's quarters can be compared exactly.
  EXPECT_FLOAT_EQ(fish->WorldSize().x, 0.3f);
  EXPECT_FLOAT_EQ(AssetLibrary<Sprite>::Find("s/flag")->pixelsPerUnit, 1);
  // Soft unless the sheet says otherwise.
  EXPECT_TRUE(fish->opaque);
  EXPECT_FALSE(AssetLibrary<Sprite>::Find("s/flag")->opaque);

  // Program-start state has no sprites: a test never sees another's sheets.
  StaticState::ResetAll();
  // Looked up afresh: `fish` and `sheet` point at entries the reset has dropped and must not be
  // read from here on.
  EXPECT_EQ(AssetLibrary<Sprite>::Find("s/fish"), nullptr);
  EXPECT_EQ(AssetLibrary<SpriteSheet>::Find("s"), nullptr);
}

// Two pages: 64 x 32 and 16 x 16; `flag` replaces the body of the sprite on the second.
std::string PagedAtlas(
    const std::string& flag = R"({"page": 1, "x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})") {
  // Fish is 60 wide and fits on page 0 alone, while the default flag fills page 1 to its edges. A
  // loader that mixed up the pages would refuse fish for its size.
  return R"({"pages": [{"image": "s.png", "width": 64, "height": 32}, {"image": "s.1.png", "width": 16, "height": 16}],
    "sprites": {
    "fish": {"page": 0, "x": 2, "y": 2, "w": 60, "h": 28, "pivot": [0.5, 0.5], "pixelsPerUnit": 100},
    "flag": )" +
         flag + "}}";
}

TEST_F(SpriteAtlasTest, ASheetOnSeveralPagesGivesEachSpriteItsPage) {
  DataErrors errors;
  ASSERT_TRUE(LoadSpriteAtlas(WriteSheet("s", PagedAtlas()), errors)) << Joined(errors);
  // The first page keeps the plain sheet id; the second adds its index, giving "s.1".
  const SpriteSheet* first = AssetLibrary<SpriteSheet>::Find("s");
  const SpriteSheet* second = AssetLibrary<SpriteSheet>::Find("s.1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->image, _dir / "sprites" / "s.1.png");
  EXPECT_EQ(second->width, 16);
  EXPECT_EQ(AssetLibrary<Sprite>::Find("s/fish")->sheet, first);
  EXPECT_EQ(AssetLibrary<Sprite>::Find("s/flag")->sheet, second);

  struct Case {
    const char* title;
    std::string json;
    const char* expected;
  };
  // Each case carries a single fault, as the loop demands exactly one error. In the first, 2 + 16
  // = 18 passes the 16 pixels of page 1 but would fit the 64 of page 0, so it shows that a sprite
  // is measured against its own page. Page 2 of 2 is just past the last index, since pages count
  // from 0.
  const Case cases[] = {
      {"past its own page",
       PagedAtlas(R"({"page": 1, "x": 2, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "sprites.flag: the rectangle x 2, y 0, 16 x 16 is outside the sheet of 16 x 16"},
      {"no such page",
       PagedAtlas(R"({"page": 2, "x": 0, "y": 0, "w": 16, "h": 16, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "sprites.flag.page: expected the index of one of the 2 page(s), got 2"},
      {"no pages", R"({"pages": [], "sprites": {}})", "pages: expected a list of one or more"},
      {"page without its PNG",
       R"({"pages": [{"image": "s.png", "width": 4, "height": 4}, {"image": "s.9.png", "width": 4, "height": 4}], "sprites": {}})",
       "pages[1].image: the sheet's PNG"},
      {"both forms", R"({"pages": [{"image": "s.png", "width": 4, "height": 4}], "image": "s.png", "sprites": {}})",
       "unknown key 'image'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Without the reset the pages loaded above would still be there, and the error would be about
    // a sheet that is loaded already.
    StaticState::ResetAll();
    errors.clear();
    EXPECT_FALSE(LoadSpriteAtlas(WriteSheet("s", c.json), errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].Format().find(c.expected), std::string::npos) << errors[0].Format();
    EXPECT_EQ(AssetLibrary<SpriteSheet>::Find("s"), nullptr);
    // Both pages are looked up, because a fault on the second must keep the first out as well.
    EXPECT_EQ(AssetLibrary<SpriteSheet>::Find("s.1"), nullptr);
  }
}

TEST_F(SpriteAtlasTest, BrokenAtlasIsRefusedWholeWithAMessageThatSaysWhy) {
  struct Case {
    const char* title;
    std::string json;
    const char* expected;  // part of the message
  };
  // The edge cases sit next to a rectangle that is allowed: 40 + 30 = 70 passes the width of 64
  // where 34 + 30 does not, and 1 + 32 = 33 passes the height by one pixel. A new case needs one
  // fault and one message, since a second error fails the count below.
  const Case cases[] = {
      {"not JSON", R"({"image": "s.png",)", "not valid JSON"},
      {"a key twice", R"({"image": "s.png", "image": "t.png", "width": 8, "height": 8, "sprites": {}})",
       "has the key \"image\" twice"},
      {"not an object", "[1, 2]", "expected an object {\"image\""},
      {"unknown key", R"({"image": "s.png", "width": 8, "height": 8, "sprites": {}, "scale": 2})", "unknown key 'scale'"},
      {"image missing", R"({"image": "gone.png", "width": 8, "height": 8, "sprites": {}})", "gone.png' does not exist"},
      {"no image", R"({"width": 8, "height": 8, "sprites": {}})", "image: expected the file name"},
      {"zero width", R"({"image": "s.png", "width": 0, "height": 8, "sprites": {}})", "width: expected a whole number"},
      {"no sprites", R"({"image": "s.png", "width": 8, "height": 8})", "sprites: expected an object"},
      {"past the right edge", Atlas(R"({"x": 40, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "sprites.flag: the rectangle x 40, y 0, 30 x 32 is outside the sheet of 64 x 32"},
      {"past the bottom edge", Atlas(R"({"x": 34, "y": 1, "w": 30, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "is outside the sheet"},
      {"negative x", Atlas(R"({"x": -1, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "sprites.flag.x: expected a whole number of pixels from 0"},
      {"fractional size", Atlas(R"({"x": 34, "y": 0, "w": 2.5, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "sprites.flag.w: expected a whole number"},
      {"missing height", Atlas(R"({"x": 34, "y": 0, "w": 30, "pivot": [0.5, 0.5], "pixelsPerUnit": 1})"),
       "sprites.flag.h: missing"},
      {"pivot out of range", Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 1.5], "pixelsPerUnit": 1})"),
       "sprites.flag.pivot: expected [x, y] with both in 0..1"},
      {"pivot of one number", Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": [0.5], "pixelsPerUnit": 1})"),
       "sprites.flag.pivot: expected [x, y]"},
      {"pivot of text", Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": ["a", 0], "pixelsPerUnit": 1})"),
       "sprites.flag.pivot: expected [x, y]"},
      {"no pivot", Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pixelsPerUnit": 1})"), "sprites.flag.pivot: missing"},
      {"zero scale", Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 0})"),
       "sprites.flag.pixelsPerUnit: expected a number above 0, got 0"},
      {"unknown sprite key",
       Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 1, "flip": true})"),
       "sprites.flag: unknown key 'flip'"},
      {"sprite not an object", Atlas("[34, 0, 30, 32]"), "sprites.flag: expected an object"},
      {"opaque not a boolean",
       Atlas(R"({"x": 34, "y": 0, "w": 30, "h": 32, "pivot": [0.5, 0.5], "pixelsPerUnit": 1, "opaque": 1})"),
       "sprites.flag.opaque: expected true or false, got 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StaticState::ResetAll();
    DataErrors errors;
    const fs::path file = WriteSheet("s", c.json);
    EXPECT_FALSE(LoadSpriteAtlas(file, errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    // The message must carry the path too: LoadSpriteAtlases gathers the errors of many sheets in
    // one list.
    EXPECT_NE(errors[0].Format().find(file.string() + ": "), std::string::npos) << errors[0].Format();
    EXPECT_NE(errors[0].Format().find(c.expected), std::string::npos) << errors[0].Format();
    // Nothing of a broken sheet is half loaded, not even its good sprite.
    EXPECT_EQ(AssetLibrary<SpriteSheet>::Find("s"), nullptr);
    EXPECT_EQ(AssetLibrary<Sprite>::Find("s/fish"), nullptr);
  }
}

// The picture is judged by its header alone, before anything decodes it: a 20,000 x 20,000 one
// would cost 1.6 GB decoded, a wrong-sized one would draw the wrong pixels.
TEST_F(SpriteAtlasTest, ASheetsPictureIsCheckedByItsHeaderAgainstTheSheetAndTheLimit) {
  // Shared by the cases where the picture is at fault, so that the JSON is right and the PNG bytes
  // alone decide.
  const std::string sheet8 = R"({"image": "s.png", "width": 8, "height": 8, "sprites": {}})";
  struct Case {
    const char* title;
    std::string json;
    std::string png;  // what stands at s.png
    const char* expected;
  };
  // The first picture breaks both rules, and the limit is what gets reported. The GIF text is as
  // long as a full header, 29 bytes, so it is refused for its content and not its length. The cut
  // one ends at byte 20, after the width and before the height.
  const Case cases[] = {
      {"a picture wider than its sheet", sheet8, PngHeader(65535, 1),
       "s.png' is 65535 x 1 pixels, expected at most 8192 a side"},
      {"a picture of another size", sheet8, PngHeader(16, 8), "s.png' is 16 x 8 pixels, but the sheet says 8 x 8"},
      {"a huge picture for a huge sheet", R"({"image": "s.png", "width": 20000, "height": 20000, "sprites": {}})",
       PngHeader(20000, 20000), "width: expected a whole number of pixels from 1 to 8192, got 20000"},
      {"not a PNG", sheet8, "GIF89a and so on, long enough", "s.png' is not a PNG image"},
      {"cut short", sheet8, PngHeader(8, 8).substr(0, 20), "s.png' is not a PNG image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StaticState::ResetAll();
    DataErrors errors;
    // No picture from WriteSheet: it would match the JSON, and the next line writes the one under
    // test.
    const fs::path file = WriteSheet("s", c.json, false);
    Write("sprites/s.png", c.png);
    EXPECT_FALSE(LoadSpriteAtlas(file, errors));
    // At least one, not exactly one: the huge sheet breaks the limit on both sides, and the check
    // is on the first message.
    ASSERT_GE(errors.size(), 1u);
    EXPECT_NE(errors[0].Format().find(file.string() + ": "), std::string::npos) << errors[0].Format();
    EXPECT_NE(errors[0].Format().find(c.expected), std::string::npos) << Joined(errors);
    EXPECT_EQ(AssetLibrary<SpriteSheet>::Find("s"), nullptr);
  }
  // A folder where the picture or the sheet list should be is named, not skipped.
  StaticState::ResetAll();
  // The file has to go before a folder can take its name. The s.json of the last case stays behind
  // and is the sheet that now asks for this picture.
  fs::remove(_dir / "sprites/s.png");
  fs::create_directories(_dir / "sprites/s.png");
  fs::create_directories(_dir / "sprites/t.json");
  DataErrors errors;
  // Takes the data folder and looks in `sprites` below it. Both problems come back from one call,
  // s before t.
  EXPECT_FALSE(LoadSpriteAtlases(_dir, errors));
  ASSERT_EQ(errors.size(), 2u) << Joined(errors);
  EXPECT_NE(errors[0].Format().find("s.png' is not a regular file"), std::string::npos) << errors[0].Format();
  EXPECT_EQ(errors[1].Format(), (_dir / "sprites/t.json").string() + ": is a folder, expected a data file");
}

TEST_F(SpriteAtlasTest, EveryProblemOfASheetIsReported) {
  DataErrors errors;
  // Sprite a is 9 wide on a sheet of 8, and b has a pivot of 2 where 1 is the limit. Two errors,
  // in this order, show that the loader goes on after the first bad sprite.
  const std::string json = R"({"image": "s.png", "width": 8, "height": 8, "sprites": {
    "a": {"x": 0, "y": 0, "w": 9, "h": 8, "pivot": [0.5, 0.5], "pixelsPerUnit": 1},
    "b": {"x": 0, "y": 0, "w": 8, "h": 8, "pivot": [2, 0.5], "pixelsPerUnit": 1}}})";
  EXPECT_FALSE(LoadSpriteAtlas(WriteSheet("s", json), errors));
  ASSERT_EQ(errors.size(), 2u) << Joined(errors);
  EXPECT_NE(errors[0].Format().find("sprites.a: the rectangle"), std::string::npos) << errors[0].Format();
  EXPECT_NE(errors[1].Format().find("sprites.b.pivot"), std::string::npos) << errors[1].Format();
}

TEST_F(SpriteAtlasTest, MissingFilesAndFolders) {
  DataErrors errors;
  EXPECT_FALSE(LoadSpriteAtlas(_dir / "sprites" / "none.json", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Format().find("none.json: cannot read"), std::string::npos) << errors[0].Format();

  errors.clear();
  // The message names `nowhere/sprites`, the folder looked for, and not the one passed in.
  EXPECT_FALSE(LoadSpriteAtlases(_dir / "nowhere", errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Format().find("nowhere/sprites: no such folder"), std::string::npos) << errors[0].Format();

  errors.clear();
  EXPECT_FALSE(LoadSpriteAtlases(_dir, errors));  // the folder is there, but empty
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Format().find("no sprite sheets"), std::string::npos) << errors[0].Format();
}

TEST_F(SpriteAtlasTest, ABadSheetDoesNotStopTheOthers) {
  WriteSheet("a", R"({"image": "a.png", "width": 4, "height": 4, "sprites": {
    "dot": {"x": 0, "y": 0, "w": 4, "h": 4, "pivot": [0.5, 0.5], "pixelsPerUnit": 100}}})");
  // The lone brace does not parse, so b.png is written as 1 x 1 and the JSON is the one thing
  // wrong with this sheet.
  WriteSheet("b", "{", true);
  // An empty sprite list is valid: c must turn up among the loaded sheets.
  WriteSheet("c", R"({"image": "c.png", "width": 4, "height": 4, "sprites": {}})");
  // A file that is not .json is passed over without an error.
  Write("sprites/notes.txt", "not a sheet");

  DataErrors errors;
  // False means that something went wrong, not that nothing was loaded: a and c are in the library
  // afterwards.
  EXPECT_FALSE(LoadSpriteAtlases(_dir, errors));
  ASSERT_EQ(errors.size(), 1u) << Joined(errors);
  EXPECT_NE(errors[0].Format().find("b.json: not valid JSON"), std::string::npos) << errors[0].Format();
  EXPECT_EQ(AssetLibrary<SpriteSheet>::Ids(), (std::vector<std::string>{"a", "c"}));
  EXPECT_NE(AssetLibrary<Sprite>::Find("a/dot"), nullptr);
}

TEST_F(SpriteAtlasTest, LoadingASheetTwiceKeepsTheFirst) {
  // Scenes hold pointers to sprites: replacing a sheet under them would leave them dangling.
  const fs::path file = WriteSheet("s", Atlas());
  DataErrors errors;
  ASSERT_TRUE(LoadSpriteAtlas(file, errors));
  const Sprite* fish = AssetLibrary<Sprite>::Find("s/fish");
  EXPECT_FALSE(LoadSpriteAtlas(file, errors));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].Format().find("a sprite sheet named 's' is loaded already"), std::string::npos) << errors[0].Format();
  // The same address as before the refused load, so pointers held elsewhere still point at the
  // live sprite.
  EXPECT_EQ(AssetLibrary<Sprite>::Find("s/fish"), fish);
}

TEST_F(SpriteAtlasTest, FontCatalog) {
  // Three letters are no font, yet the catalog loads: it checks that the file is there and does
  // not parse it.
  Write("fonts/sans.ttf", "ttf");
  Write("fonts/fonts.json", R"({"sans": "sans.ttf"})");
  DataErrors errors;
  ASSERT_TRUE(LoadFontCatalog(_dir, errors)) << Joined(errors);
  const Font* sans = AssetLibrary<Font>::Find("sans");
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(sans->file, _dir / "fonts" / "sans.ttf");
  StaticState::ResetAll();
  EXPECT_EQ(AssetLibrary<Font>::Find("sans"), nullptr);
}

TEST_F(SpriteAtlasTest, BrokenFontCatalog) {
  struct Case {
    const char* title;
    const char* json;  // nullptr: no catalog at all
    const char* expected;
  };
  // The last case has to stay last and keep its "good" entry: the check after the loop reads the
  // library as that case left it, with bold refused and good loaded.
  const Case cases[] = {
      {"no catalog", nullptr, "fonts.json: cannot read the font catalog"},
      {"not JSON", "{\"sans\": ", "fonts.json: not valid JSON"},
      {"a key twice", R"({"sans": "sans.ttf", "sans": "sans.ttf"})", "fonts.json: has the key \"sans\" twice"},
      {"not an object", R"(["sans.ttf"])", "expected an object of font id -> file name"},
      {"not a name", R"({"good": "sans.ttf", "sans": 12})", "fonts.json: sans: expected the file name of a .ttf"},
      {"missing file", R"({"good": "sans.ttf", "bold": "bold.ttf"})", "bold: the font file '"},
  };
  // Written once, outside the loop: ResetAll clears the libraries, not the disk.
  Write("fonts/sans.ttf", "ttf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    StaticState::ResetAll();
    // Clears away the previous case's catalog, which the case without one would otherwise read.
    // Removing a file that is not there is no error.
    fs::remove(_dir / "fonts" / "fonts.json");
    if (c.json) Write("fonts/fonts.json", c.json);
    DataErrors errors;
    EXPECT_FALSE(LoadFontCatalog(_dir, errors));
    ASSERT_EQ(errors.size(), 1u) << Joined(errors);
    EXPECT_NE(errors[0].Format().find(c.expected), std::string::npos) << errors[0].Format();
    EXPECT_EQ(AssetLibrary<Font>::Find("sans"), nullptr);
  }
  // A bad entry costs only itself.
  EXPECT_NE(AssetLibrary<Font>::Find("good"), nullptr);
}

// Width and height from a PNG's IHDR chunk: enough to check the sheet matches its JSON without
// decoding pixels.
std::array<std::uint32_t, 2> PngSize(const fs::path& file) {
  // A file that is missing or shorter than 24 bytes leaves the stream failed, which the check
  // below turns into {0, 0}. No loaded sheet has that size, so the comparison in the test fails.
  std::ifstream in(file, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  // Puts four bytes together, highest first. Each is widened before its shift, because a byte
  // promotes to int and 0x80 << 24 does not fit in one.
  auto word = [&](int at) {
    return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 | std::uint32_t(header[at + 2]) << 8 |
           std::uint32_t(header[at + 3]);
  };
  if (!in || header[1] != 'P' || header[2] != 'N' || header[3] != 'G') return {0, 0};
  return {word(16), word(20)};
}

TEST_F(SpriteAtlasTest, TheBuiltSheetsAndFontsLoadAndWhatOnlyTestsDrawShipsWithNone) {
  // The real assets, not the fixture's `_dir`, so a failure here can come from the art as well as
  // the code.
  const fs::path assets = TIDEWATCH_ASSET_DIR;
  DataErrors errors;
  ASSERT_TRUE(LoadSpriteAtlases(assets, errors)) << Joined(errors);
  // The showcase and button sheets are the fixtures': built apart, read through --assets.
  EXPECT_EQ(AssetLibrary<Sprite>::Find("showcase/tile"), nullptr);
  EXPECT_EQ(AssetLibrary<Sprite>::Find("ui/button"), nullptr);
  // Adds to what is loaded already, so the loops below cover both folders. The two lookups that
  // expect nullptr have to come before it.
  ASSERT_TRUE(LoadSpriteAtlases(TIDEWATCH_TEST_ASSET_DIR, errors)) << Joined(errors);
  ASSERT_TRUE(LoadFontCatalog(assets, errors)) << Joined(errors);
  EXPECT_NE(AssetLibrary<Font>::Find("sans"), nullptr);
  EXPECT_NE(AssetLibrary<Font>::Find("sans-bold"), nullptr);

  struct Expected {
    const char* id;
    int width, height;
    float pixelsPerUnit;
  };
  // World sprites have 100 pixels to a unit, so a fish of 100 x 72 is 1 x 0.72 units; those under
  // `ui` have 1. A sprite redrawn at another size needs its row changed here.
  const Expected expected[] = {
      {"showcase/fish_0", 100, 72, 100}, {"showcase/fish_1", 100, 72, 100},    {"showcase/fish_2", 100, 72, 100},
      {"showcase/fish_3", 100, 72, 100}, {"showcase/fish_hurt", 100, 72, 100}, {"showcase/buoy", 84, 132, 100},
      {"showcase/rock", 112, 84, 100},   {"showcase/seaweed", 76, 132, 100},   {"showcase/tile", 100, 100, 100},
      {"ui/button", 360, 120, 1},        {"ui/button_pressed", 360, 120, 1},   {"ui/panel", 600, 400, 1},
      {"ui/icon_sound", 96, 96, 1},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.id);
    const Sprite* sprite = AssetLibrary<Sprite>::Find(e.id);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->width, e.width);
    EXPECT_EQ(sprite->height, e.height);
    EXPECT_EQ(sprite->pixelsPerUnit, e.pixelsPerUnit);
  }
  // A tile is exactly one world unit, so the grid has no gaps or overlaps.
  EXPECT_EQ(AssetLibrary<Sprite>::Find("showcase/tile")->WorldSize(), (Vec2{1, 1}));

  // Goes by what is loaded rather than by a list, so new sheets and further pages are checked
  // without a change here. The limit of 2048 is tighter than the loader's own 8192.
  for (const std::string& sheetId : AssetLibrary<SpriteSheet>::Ids()) {
    SCOPED_TRACE(sheetId);
    const SpriteSheet* sheet = AssetLibrary<SpriteSheet>::Find(sheetId);
    EXPECT_EQ(PngSize(sheet->image),
              (std::array<std::uint32_t, 2>{std::uint32_t(sheet->width), std::uint32_t(sheet->height)}));
    // The largest texture every phone GPU takes.
    EXPECT_LE(sheet->width, 2048);
    EXPECT_LE(sheet->height, 2048);
  }
  // Packed sprites never share a pixel, padding included: filtering at one's edge must not reach another.
  const std::vector<std::string> ids = AssetLibrary<Sprite>::Ids();
  // Starting j after i visits each pair once and keeps a sprite from being compared with itself.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    for (std::size_t j = i + 1; j < ids.size(); ++j) {
      const Sprite* a = AssetLibrary<Sprite>::Find(ids[i]);
      const Sprite* b = AssetLibrary<Sprite>::Find(ids[j]);
      // Rectangles on different pages cannot touch, whatever their coordinates.
      if (a->sheet != b->sheet) continue;
      const int pad = 1;
      // A gap along one axis is enough. Each side brings its own pixel, so 2 are needed: a sprite
      // ending at 32 and one starting at 34 pass (33 <= 33), one starting at 33 fails (33 <= 32).
      const bool apart = a->x + a->width + pad <= b->x - pad || b->x + b->width + pad <= a->x - pad ||
                         a->y + a->height + pad <= b->y - pad || b->y + b->height + pad <= a->y - pad;
      EXPECT_TRUE(apart) << ids[i] << " and " << ids[j] << " are packed closer than 1 px of padding each";
    }
  }
}

}  // namespace
}  // namespace tw
