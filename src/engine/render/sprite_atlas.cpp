/*
 * Loads the sprite sheets described by JSON files into the libraries of sheets and sprites.
 * LoadSpriteAtlases lists the files of the "sprites" folder and gives each to LoadSpriteAtlas,
 * which opens the document, reads its pages and then the sprites cut from them. Pages and sprites
 * are built in local lists while one AtlasReader gathers the problems, and move into the libraries
 * only if it gathered none. Pages come before sprites throughout, since a sprite is checked
 * against its page's size and keeps a pointer to it.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/asset_library.h"
#include "engine/core/field_codec.h"
#include "engine/core/static_state.h"
#include "engine/data/json_file.h"
#include "engine/render/png_header.h"
#include "engine/render/sprite.h"

namespace tw {

namespace {

using nlohmann::json;

constexpr long long MaxPixels = 1 << 16;  // far past any texture a GPU takes; keeps x + w from overflowing
// A sheet's side: what phones' GPUs take as a texture, and four times the sheets the build makes.
// A larger picture would be decoded whole before any GPU refused it.
constexpr int MaxSheetSide = 8192;

// Collects a sheet's problems under its file name, so one bad sprite does not hide the next.
class AtlasReader {
 public:
  // Keeps only a reference, so the document must outlive the reader.
  explicit AtlasReader(const JsonFile& json) : _json(json) {}

  // `where` is the key path, such as "sprites.fish.pivot"; `at` the value the problem is in.
  void Fail(const json& at, const std::string& where, const std::string& what) {
    // Records the problem and returns: reading goes on, and LoadSpriteAtlas refuses the sheet at
    // the end.
    DataError error = _json.ErrorAt(at, what);
    error.field = where;
    _errors.push_back(std::move(error));
  }
  bool Failed() const { return !_errors.empty(); }
  DataErrors& Errors() { return _errors; }

  // A whole number from `least` to MaxPixels, or an error saying so.
  bool ReadInt(const json& object, const std::string& key, const std::string& where, int least, int& out,
               long long most = MaxPixels) {
    // The top level has an empty path, so a key there stands alone: "width", against
    // "pages[1].width" inside a page.
    const std::string at = where.empty() ? key : where + "." + key;
    auto it = object.find(key);
    if (it == object.end()) {
      Fail(object, at, "missing (expected a whole number of pixels)");
      return false;
    }
    // The range is tested on the long long, before the value is narrowed to int, so 4294967297 is
    // refused instead of turning into 1. A number written 3.0 is a float to the parser and is
    // refused too. On failure `out` keeps the value it had.
    if (!it->is_number_integer() || it->get<long long>() < least || it->get<long long>() > most) {
      Fail(*it, at,
           "expected a whole number of pixels from " + std::to_string(least) + " to " + std::to_string(most) + ", got " +
               detail::Shown(*it));
      return false;
    }
    out = it->get<int>();
    return true;
  }

  // An unknown key fails the sheet like any other problem. A misspelt optional key, such as
  // "opaqe", is therefore reported instead of quietly leaving the sprite with its default.
  void RejectUnknownKeys(const json& object, const std::string& where, std::initializer_list<std::string_view> known) {
    for (const JsonKey& key : _json.UnknownKeys(object, known)) {
      std::string expected;
      for (std::string_view k : known) expected += (expected.empty() ? "" : ", ") + std::string(k);
      _errors.push_back(DataError{_json.File(), "", "", where, "unknown key '" + key.name + "' (expected " + expected + ")",
                                  key.place.line, key.place.column});
    }
  }

 private:
  const JsonFile& _json;
  DataErrors _errors;
};

void ReadSprite(AtlasReader& reader, const std::string& atlasId, const std::string& name, const json& value,
                const std::vector<std::unique_ptr<SpriteSheet>>& pages, std::vector<std::unique_ptr<Sprite>>& sprites) {
  const std::string where = "sprites." + name;
  if (!value.is_object()) {
    reader.Fail(value, where,
                "expected an object {\"x\", \"y\", \"w\", \"h\", \"pivot\", \"pixelsPerUnit\", \"opaque\", "
                "\"opaqueInside\"}, got " +
                    detail::Shown(value));
    return;
  }
  reader.RejectUnknownKeys(value, where, {"page", "x", "y", "w", "h", "pivot", "pixelsPerUnit", "opaque", "opaqueInside"});
  int page = 0;
  if (value.contains("page")) {
    const json& number = value["page"];
    // With two pages, 0 and 1 pass and 2 is refused. There is then no page to check the rectangle
    // against, so the sprite is given up here, while the faults found further down let the reading
    // go on.
    if (!number.is_number_integer() || number.get<long long>() < 0 ||
        number.get<long long>() >= static_cast<long long>(pages.size())) {
      reader.Fail(
          number, where + ".page",
          "expected the index of one of the " + std::to_string(pages.size()) + " page(s), got " + detail::Shown(number));
      return;
    }
    page = number.get<int>();
  }
  // Without "page" the index is 0. That page exists, because ReadSprites comes here only when
  // every page's size is known, which takes at least one page.
  const SpriteSheet& sheet = *pages[static_cast<std::size_t>(page)];
  auto sprite = std::make_unique<Sprite>();
  sprite->id = atlasId + "/" + name;
  // Each page is held by a unique_ptr, so moving that pointer later does not move the page and
  // this address stays good.
  sprite->sheet = &sheet;
  bool ok = reader.ReadInt(value, "x", where, 0, sprite->x);
  // The read stands before `&& ok`: the other way round, an earlier failure would skip it and its
  // error would go unreported.
  ok = reader.ReadInt(value, "y", where, 0, sprite->y) && ok;
  ok = reader.ReadInt(value, "w", where, 1, sprite->width) && ok;
  ok = reader.ReadInt(value, "h", where, 1, sprite->height) && ok;
  // Compared only when all four numbers were read, as one that failed would still be 0. The far
  // edges may touch the sheet's: x 96 with width 32 fits a sheet 128 wide, x 97 does not.
  if (ok && (sprite->x + sprite->width > sheet.width || sprite->y + sprite->height > sheet.height)) {
    reader.Fail(value, where,
                "the rectangle x " + std::to_string(sprite->x) + ", y " + std::to_string(sprite->y) + ", " +
                    std::to_string(sprite->width) + " x " + std::to_string(sprite->height) + " is outside the sheet of " +
                    std::to_string(sheet.width) + " x " + std::to_string(sheet.height));
  }

  auto pivot = value.find("pivot");
  // Required, although Sprite has a default pivot. The tests run in order: the elements are looked
  // at only once the value is known to be an array of two, since indexing a const array past its
  // end is undefined.
  if (pivot == value.end()) {
    reader.Fail(value, where + ".pivot", "missing (expected [x, y], 0..1 from the left and from the bottom)");
  } else if (!pivot->is_array() || pivot->size() != 2 || !(*pivot)[0].is_number() || !(*pivot)[1].is_number() ||
             (*pivot)[0].get<double>() < 0 || (*pivot)[0].get<double>() > 1 || (*pivot)[1].get<double>() < 0 ||
             (*pivot)[1].get<double>() > 1) {
    reader.Fail(*pivot, where + ".pivot",
                "expected [x, y] with both in 0..1 (from the left, from the bottom), got " + detail::Shown(*pivot));
  } else {
    sprite->pivot = {(*pivot)[0].get<float>(), (*pivot)[1].get<float>()};
  }

  auto scale = value.find("pixelsPerUnit");
  // The test for end() comes first because the others read through the iterator. 0 is refused
  // since Sprite::WorldSize divides by this number.
  if (scale == value.end() || !scale->is_number() || scale->get<double>() <= 0) {
    reader.Fail(scale == value.end() ? value : *scale, where + ".pixelsPerUnit",
                "expected a number above 0, got " + (scale == value.end() ? std::string("nothing") : detail::Shown(*scale)));
  } else {
    sprite->pixelsPerUnit = scale->get<float>();
  }
  // Optional: without the key the sprite counts as not opaque. The flag is taken from the document
  // as it stands; no pixel is looked at here.
  if (auto opaque = value.find("opaque"); opaque != value.end()) {
    if (opaque->is_boolean()) {
      sprite->opaque = opaque->get<bool>();
    } else {
      reader.Fail(*opaque, where + ".opaque", "expected true or false, got " + detail::Shown(*opaque));
    }
  }
  if (auto inside = value.find("opaqueInside"); inside != value.end()) {
    const auto whole = [](const json& n) { return n.is_number_integer() && n.get<long long>() >= 0; };
    // The shape is tested before the numbers are read. The rectangle may reach the sprite's edge:
    // in a sprite 40 wide, x 4 with w 36 passes and w 37 does not.
    if (inside->is_array() && inside->size() == 4 && std::all_of(inside->begin(), inside->end(), whole) &&
        (*inside)[0].get<long long>() + (*inside)[2].get<long long>() <= sprite->width &&
        (*inside)[1].get<long long>() + (*inside)[3].get<long long>() <= sprite->height) {
      sprite->opaqueInside = {(*inside)[0].get<int>(), (*inside)[1].get<int>(), (*inside)[2].get<int>(),
                              (*inside)[3].get<int>()};
    } else {
      reader.Fail(*inside, where + ".opaqueInside",
                  "expected [x, y, w, h], whole pixels inside the sprite's " + std::to_string(sprite->width) + " x " +
                      std::to_string(sprite->height) + ", got " + detail::Shown(*inside));
    }
  }
  // Appended even after a failure above: the reader remembers it, and LoadSpriteAtlas then drops
  // the whole list.
  sprites.push_back(std::move(sprite));
}

// The sheet's document, or nothing with the reason added to `errors`: a file that cannot be read
// or is not an object, a name with a '.', or a sheet of that name loaded already.
std::optional<JsonFile> OpenAtlas(const std::filesystem::path& atlasFile, const std::string& id, DataErrors& errors) {
  DataError error;
  std::optional<JsonFile> document = JsonFile::Read(atlasFile, error);
  if (!document) {
    // Matched by its exact text; every other message is passed on as it came.
    if (error.message == "cannot be read") error.message = "cannot read the sprite sheet's file";
    errors.push_back(std::move(error));
    return std::nullopt;
  }
  const nlohmann::json& root = document->Root();
  if (!root.is_object()) {
    errors.push_back(document->ErrorAt(
        root, "expected an object {\"image\", \"width\", \"height\", \"sprites\"}, got " + detail::Shown(root)));
    return std::nullopt;
  }
  // Otherwise a file ui.1.json would claim the name of the second page of ui.json.
  if (id.find('.') != std::string::npos) {  // "<sheet>.<n>" names the pages of a sheet
    errors.push_back(DataError{atlasFile.string(), "", "", "", "a sprite sheet's name has no '.'"});
    return std::nullopt;
  }
  // The first page is filed under the plain id, so looking for that one name is enough to tell
  // that the sheet is there.
  if (AssetLibrary<SpriteSheet>::Find(id)) {
    errors.push_back(DataError{atlasFile.string(), "", "", "", "a sprite sheet named '" + id + "' is loaded already"});
    return std::nullopt;
  }
  return document;
}

// One page, {"image", "width", "height"}, at `where` ("" for the top, "pages[1]"); false when its
// size is not known.
bool ReadPage(AtlasReader& reader, const json& object, const std::string& where, const std::string& id,
              const std::filesystem::path& atlasFile, std::vector<std::unique_ptr<SpriteSheet>>& pages) {
  auto sheet = std::make_unique<SpriteSheet>();
  // The first page keeps the sheet's own name and later ones add their number: "ui", "ui.1",
  // "ui.2".
  sheet->id = pages.empty() ? id : id + "." + std::to_string(pages.size());
  bool sized = reader.ReadInt(object, "width", where, 1, sheet->width, MaxSheetSide);
  sized = reader.ReadInt(object, "height", where, 1, sheet->height, MaxSheetSide) && sized;
  const std::string at = where.empty() ? "image" : where + ".image";
  auto image = object.find("image");
  if (image == object.end() || !image->is_string() || image->get<std::string>().empty()) {
    reader.Fail(image == object.end() ? object : *image, at,
                "expected the file name of the sheet's PNG, got " +
                    (image == object.end() ? std::string("nothing") : detail::Shown(*image)));
  } else {
    sheet->image = atlasFile.parent_path() / image->get<std::string>();
    // The size comes from the PNG's header, before anything decodes the picture.
    std::error_code ec;
    const std::string shown = "the sheet's PNG '" + sheet->image.string() + "' ";
    std::string error;
    // The chain stops at the first problem, so a picture gets one error at most. The overloads
    // taking an error_code answer false on a failure instead of throwing, which ends in one of
    // these messages.
    if (!std::filesystem::exists(sheet->image, ec)) {
      reader.Fail(*image, at, shown + "does not exist");
    } else if (!std::filesystem::is_regular_file(sheet->image, ec)) {
      reader.Fail(*image, at, shown + "is not a regular file");
    } else if (const std::optional<PngSize> size = ReadPngSize(sheet->image, error); !size) {
      reader.Fail(*image, at, shown + error);
    } else if (size->width > MaxSheetSide || size->height > MaxSheetSide) {
      reader.Fail(*image, at,
                  shown + "is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                      " pixels, expected at most " + std::to_string(MaxSheetSide) + " a side");
    } else if (sized && (size->width != sheet->width || size->height != sheet->height)) {
      // Reached only when both sides were read from the document: one that failed would still be 0
      // and bring a second, misleading error.
      reader.Fail(*image, at,
                  shown + "is " + std::to_string(size->width) + " x " + std::to_string(size->height) +
                      " pixels, but the sheet says " + std::to_string(sheet->width) + " x " + std::to_string(sheet->height));
    }
  }
  pages.push_back(std::move(sheet));
  // Tells only whether the size is known. A bad picture has already failed the reader, but the
  // sprites can still be checked, so their problems show in the same run.
  return sized;
}

// One page as {"image", "width", "height"} at the top, or several as "pages": [{...}, ...]. False
// when a page's size is not known, so its sprites cannot be checked against it.
bool ReadPages(AtlasReader& reader, const json& root, const std::string& id, const std::filesystem::path& atlasFile,
               std::vector<std::unique_ptr<SpriteSheet>>& pages) {
  if (!root.contains("pages")) {
    reader.RejectUnknownKeys(root, "", {"image", "width", "height", "sprites"});
    return ReadPage(reader, root, "", id, atlasFile, pages);
  }
  // The two forms do not mix: beside "pages", a "width" or "image" at the top is an unknown key.
  reader.RejectUnknownKeys(root, "", {"pages", "sprites"});
  const json& list = root["pages"];
  if (!list.is_array() || list.empty()) {
    reader.Fail(list, "pages",
                "expected a list of one or more {\"image\", \"width\", \"height\"}, got " + detail::Shown(list));
    return false;
  }
  bool sized = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const std::string where = "pages[" + std::to_string(i) + "]";
    if (!list[i].is_object()) {
      reader.Fail(list[i], where, "expected {\"image\", \"width\", \"height\"}, got " + detail::Shown(list[i]));
      // Goes on to the remaining pages so that their problems are reported too; `sized` stays
      // false from here on.
      sized = false;
      continue;
    }
    reader.RejectUnknownKeys(list[i], where, {"image", "width", "height"});
    sized = ReadPage(reader, list[i], where, id, atlasFile, pages) && sized;
  }
  return sized;
}

// "sprites": {name: {...}, ...}, read only onto pages of known sizes.
void ReadSprites(AtlasReader& reader, const json& root, const std::string& id, bool sized,
                 const std::vector<std::unique_ptr<SpriteSheet>>& pages, std::vector<std::unique_ptr<Sprite>>& sprites) {
  auto list = root.find("sprites");
  // Reported even when a page's size is unknown. An empty object passes, giving a sheet without
  // sprites.
  if (list == root.end() || !list->is_object()) {
    reader.Fail(list == root.end() ? root : *list, "sprites",
                "expected an object of sprite name -> {x, y, w, h, pivot, pixelsPerUnit}, got " +
                    (list == root.end() ? std::string("nothing") : detail::Shown(*list)));
  } else if (sized) {
    // Skipped when a size is unknown: a side that was not read is 0, and every sprite on that page
    // would be reported as outside it.
    for (const auto& [name, value] : list->items()) ReadSprite(reader, id, name, value, pages, sprites);
  }
}

void ClearSpriteLibraries() {
  // Sprites point at their sheets: they go first.
  AssetLibrary<Sprite>::Clear();
  AssetLibrary<SpriteSheet>::Clear();
}

}  // namespace

TW_STATIC_RESET(ClearSpriteLibraries)

bool LoadSpriteAtlas(const std::filesystem::path& atlasFile, DataErrors& errors) {
  // The file's name without its extension becomes the id: ui.json gives "ui", and its sprite
  // "pause" becomes "ui/pause".
  const std::string id = atlasFile.stem().string();
  const std::optional<JsonFile> document = OpenAtlas(atlasFile, id, errors);
  if (!document) return false;
  AtlasReader reader(*document);
  std::vector<std::unique_ptr<SpriteSheet>> pages;
  const bool sized = ReadPages(reader, document->Root(), id, atlasFile, pages);
  std::vector<std::unique_ptr<Sprite>> sprites;
  ReadSprites(reader, document->Root(), id, sized, pages, sprites);

  // No library has been touched up to here, so a sheet with errors leaves no part of itself
  // behind.
  if (reader.Failed()) {
    errors.insert(errors.end(), reader.Errors().begin(), reader.Errors().end());
    return false;
  }
  for (auto& page : pages) {
    // Copied out first: the order in which a call's arguments are evaluated is not fixed, so
    // page->id could otherwise be read after `page` was moved from.
    std::string pageId = page->id;
    AssetLibrary<SpriteSheet>::Add(std::move(pageId), std::move(page));
  }
  // Sprites go in after the sheets they point at, the reverse of the order in which
  // ClearSpriteLibraries removes them.
  for (auto& sprite : sprites) {
    std::string spriteId = sprite->id;
    AssetLibrary<Sprite>::Add(std::move(spriteId), std::move(sprite));
  }
  return true;
}

bool LoadSpriteAtlases(const std::filesystem::path& assetDir, DataErrors& errors) {
  const auto folder = assetDir / "sprites";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    errors.push_back(DataError{folder.string(), "", "", "",
                               "no such folder; the sprite sheets are made by the build's "
                               "tidewatch_assets target"});
    return false;
  }
  std::vector<std::filesystem::path> files;
  // Whatever is named like a sheet list is read, file or not, so that reading it names it.
  for (std::filesystem::directory_iterator it(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // The comparison is exact: ui.json is taken, ui.JSON passed over.
    if (it->path().extension() == ".json") files.push_back(it->path());
  }
  // An error partway through ends the loop too, and the files found by then are not loaded: a
  // partial list would pass for the whole folder.
  if (ec) {
    errors.push_back(DataError{folder.string(), "", "", "", "cannot list the folder: " + ec.message()});
    return false;
  }
  if (files.empty()) {
    errors.push_back(DataError{folder.string(), "", "", "", "no sprite sheets (<sheet>.json) in the folder"});
    return false;
  }
  std::sort(files.begin(), files.end());  // the same order, and so the same errors, every run
  bool ok = true;
  // The load stands before `&& ok`, so every file is tried after one fails. Sheets that loaded
  // stay in the libraries even when the result is false.
  for (const auto& file : files) ok = LoadSpriteAtlas(file, errors) && ok;
  return ok;
}

}  // namespace tw
