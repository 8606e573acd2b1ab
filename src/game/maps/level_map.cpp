/*
 * Turns a level map saved by Tiled as JSON, with the level description beside it, into the scene's
 * entities, and prints such a scene as text. The reader works in stages: header, tilesets, layers
 * and objects, then tiles and routes, which need the whole channel and the complete list of
 * routes, and last the description, which sets the order of the roots. Problems are gathered in a
 * list, so one run can report many, but a stage is skipped when the data it builds on is already
 * broken. A scene is handed over only when the list is empty.
 */
#include "game/maps/level_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "engine/data/json_file.h"

namespace tw::game {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Tiled keeps a tile's flips and turns in the top bits of its id.
constexpr unsigned FlipBits = 0xF0000000u;

// The four sides, clockwise from north: the order of the road flags and of a tile's partners.
struct Side {
  // The field set to true on a tile whose neighbour on this side is a channel square.
  const char* flag;
  int dx;
  int dy;  // world y, up
};
// Rows count downward in the map but world y grows upward, so north is dy = 1 although it is the
// row before.
constexpr std::array<Side, 4> Sides{
    {{"_roadNorth", 0, 1}, {"_roadEast", 1, 0}, {"_roadSouth", 0, -1}, {"_roadWest", -1, 0}}};

// Whole numbers as whole numbers, the rest rounded to 6 decimals as the scene dump writes them.
OrderedJson Number(double value) {
  // 1.50000004 becomes 1.5, and 2.0000001 becomes the integer 2. The integer path also turns a
  // negative zero into a plain 0. The 1e9 limit keeps the cast far inside the range of long long;
  // larger values stay floating point.
  const double rounded = std::round(value * 1e6) / 1e6;
  if (rounded == std::floor(rounded) && std::fabs(rounded) < 1e9) return static_cast<long long>(rounded);
  return rounded;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// What a tile's properties say about the entity it becomes. The defaults stand when a property is
// absent.
struct TileInfo {
  std::string sprite;
  double scale = 1;
  bool waterPattern = false;
  bool emphasisCue = false;
  double width = 0;  // the picture's size in pixels, as Tiled draws it
  double height = 0;
};

// The map's cells hold global ids, while the keys of tiles are local to the set: global id =
// firstGid + local id.
struct Tileset {
  unsigned firstGid = 0;
  std::string file;  // where it was read from, for errors
  std::map<unsigned, TileInfo> tiles;
};

// A filled cell, counted from the map's top-left corner. The tile pointer leads into _tilesets, so
// cells are made only after every tileset has been read.
struct Cell {
  int column = 0;
  int row = 0;
  const TileInfo* tile = nullptr;
};

// clang-tidy 14 finds a throw in the implicit members that copy the json in it; json's moves do
// not throw, and the route objects are only ever built and read in place.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct RouteObject {
  std::string name;
  std::vector<std::pair<double, double>> points;  // world units
  // The object in the map's own JSON tree, kept so that a later error can still give its place.
  const Json* object = nullptr;
  OrderedJson start;  // the start marker's child, if any
};

struct StartObject {
  const Json* object = nullptr;
  std::string where;
  std::string route;  // the route it names; empty: the map's only route
  OrderedJson entity;
};

// Good for one map and one run: Run moves the gathered output out of the reader, and the cells,
// routes and roots are never reset.
class MapReader {
 public:
  explicit MapReader(std::filesystem::path mapFile) : _mapFile(std::move(mapFile)) {}

  LevelMapOutput Run();

 private:
  // The place comes from looking up the node in its file, so the argument must be the node in that
  // file's tree and not a copy of it.
  void Error(const JsonFile& file, const Json& at, const std::string& where, const std::string& message) {
    DataError error = file.ErrorAt(at, message);
    error.field = where;
    _out.errors.push_back(std::move(error));
  }
  // For problems with no node to point at, such as a missing key: file and field are named, but no
  // line.
  void FileError(const std::string& file, const std::string& where, const std::string& message) {
    _out.errors.push_back(DataError{file, "", "", where, message});
  }

  // Custom properties of a map, layer, tile or object, checked against the names it may have.
  std::map<std::string, const Json*> Properties(const JsonFile& file, const Json& owner, const std::string& where,
                                                std::initializer_list<std::string_view> allowed);
  std::optional<bool> BoolProperty(const JsonFile& file, const std::map<std::string, const Json*>& props,
                                   const std::string& name, const std::string& where);
  std::optional<double> NumberProperty(const JsonFile& file, const std::map<std::string, const Json*>& props,
                                       const std::string& name, const std::string& where, bool whole);
  std::optional<std::string> StringProperty(const JsonFile& file, const std::map<std::string, const Json*>& props,
                                            const std::string& name, const std::string& where);

  bool ReadMapHeader();
  void ReadTilesets();
  void ReadTileset(const JsonFile& file, const Json& tileset, unsigned firstGid, const std::string& where);
  void ReadLayers(const Json& layers, const std::string& group);
  std::vector<Cell> ReadCells(const Json& layer, const std::string& where);
  void ReadArtLayer(const Json& layer, const std::string& root, const std::string& where, const std::vector<Cell>& cells);
  void ReadGridLayer(const Json& layer, const std::string& where, std::vector<Cell>& cells);
  void ReadObjects(const Json& layer, const std::string& where);
  void MakeTiles();
  void MakeRoutes();
  void ReadDescription();

  // From Tiled's pixels, with the origin top left and y down, to world units with the origin at
  // the map's middle and y up. In a map of 21 x 13 cells of 64 px, pixel (96, 32) becomes (1.5 -
  // 10.5, 6.5 - 0.5) = (-9, 6).
  std::pair<double, double> World(double px, double py) const {
    return {px / _unit - _width / 2.0, _height / 2.0 - py / _unit};
  }
  // Gives the same point as World does for the middle of the cell, but in exact integers, which
  // can serve as set keys. In a 21 x 13 map, column 1, row 0 is (-9, 6). The halves divide evenly
  // only because the header refuses even sizes.
  std::pair<int, int> CellCentre(const Cell& cell) const {
    return {cell.column - (_width - 1) / 2, (_height - 1) / 2 - cell.row};
  }
  bool AddRoot(const std::string& name, OrderedJson entity, const Json& at, const std::string& where);

  std::filesystem::path _mapFile;
  std::optional<JsonFile> _map;
  std::vector<std::unique_ptr<JsonFile>> _tilesetFiles;
  std::vector<Tileset> _tilesets;
  int _width = 0;  // cells
  int _height = 0;
  double _unit = 0;  // pixels a world unit: one cell
  // The most channel squares that may lie between two paired tiles; 1 unless the map's property
  // says otherwise.
  int _laserSpan = 1;

  std::vector<Cell> _channelCells;
  std::vector<Cell> _tileCells;
  // This and the two layer pointers below lead into the tree held by _map, which must not be read
  // anew while they are in use. They give a place to errors about a whole layer or the list of
  // layers.
  const Json* _layers = nullptr;
  const Json* _channelLayer = nullptr;
  const Json* _tilesLayer = nullptr;
  std::vector<RouteObject> _routes;
  std::vector<StartObject> _starts;
  std::deque<std::pair<std::string, OrderedJson>> _roots;  // by the name a placeholder uses; a deque keeps them in place
  // Roots made by art layers, so that several layers of one group can add to the same root. The
  // pointers lead into _roots.
  std::map<std::string, OrderedJson*> _artRoots;
  LevelMapOutput _out;
};

// Collects the values by name, as pointers into the file's tree. An unknown name is an error, so a
// misspelt property is reported instead of being silently ignored. Bad entries are left out and
// the rest are still returned; of two entries with the same name the later one wins.
std::map<std::string, const Json*> MapReader::Properties(const JsonFile& file, const Json& owner, const std::string& where,
                                                         std::initializer_list<std::string_view> allowed) {
  std::map<std::string, const Json*> found;
  const auto it = owner.find("properties");
  // Tiled leaves the key out when an element has no custom properties, so its absence is normal.
  if (it == owner.end()) return found;
  if (!it->is_array()) {
    Error(file, *it, where + ": properties", "expected an array of {\"name\", \"type\", \"value\"} (Tiled 1.2 or later)");
    return found;
  }
  std::string names;
  for (std::string_view name : allowed) names += (names.empty() ? "" : ", ") + std::string(name);
  for (const Json& property : *it) {
    if (!property.is_object() || !property.contains("name") || !property["name"].is_string() ||
        !property.contains("value")) {
      Error(file, property, where + ": properties", "expected {\"name\", \"type\", \"value\"}");
      continue;
    }
    const std::string name = property["name"].get<std::string>();
    bool known = false;
    for (std::string_view candidate : allowed) known = known || candidate == name;
    if (!known) {
      Error(file, property, where + ": property '" + name + "'",
            allowed.size() ? "unknown property (expected " + names + ")" : "unknown property (expected none here)");
      continue;
    }
    found[name] = &property["value"];
  }
  return found;
}

// This and the next two return nothing both for an absent property and for one of the wrong type,
// but the second case also records an error. Callers can therefore fall back on a default: after a
// bad value the recorded error keeps the scene from being handed over.
std::optional<bool> MapReader::BoolProperty(const JsonFile& file, const std::map<std::string, const Json*>& props,
                                            const std::string& name, const std::string& where) {
  const auto it = props.find(name);
  if (it == props.end()) return std::nullopt;
  if (!it->second->is_boolean()) {
    Error(file, *it->second, where + ": property '" + name + "'", "expected a bool property, got " + it->second->dump());
    return std::nullopt;
  }
  return it->second->get<bool>();
}

std::optional<double> MapReader::NumberProperty(const JsonFile& file, const std::map<std::string, const Json*>& props,
                                                const std::string& name, const std::string& where, bool whole) {
  const auto it = props.find(name);
  if (it == props.end()) return std::nullopt;
  const Json& value = *it->second;
  // With whole set, 2.0 is refused as well, because the JSON library stores a number with a
  // decimal point as floating point.
  if (!value.is_number() || (whole && !value.is_number_integer())) {
    Error(file, value, where + ": property '" + name + "'",
          std::string("expected ") + (whole ? "an int" : "a float") + " property, got " + value.dump());
    return std::nullopt;
  }
  return value.get<double>();
}

std::optional<std::string> MapReader::StringProperty(const JsonFile& file, const std::map<std::string, const Json*>& props,
                                                     const std::string& name, const std::string& where) {
  const auto it = props.find(name);
  if (it == props.end()) return std::nullopt;
  // An empty text is refused, so callers may use the empty string to mean that the property was
  // not given.
  if (!it->second->is_string() || it->second->get<std::string>().empty()) {
    Error(file, *it->second, where + ": property '" + name + "'",
          "expected a non-empty string property, got " + it->second->dump());
    return std::nullopt;
  }
  return it->second->get<std::string>();
}

// Fills in the size, the unit and the laser span that the rest of the reader counts on. Faults
// found together are reported together, and false means the fields cannot be used. A bad laserSpan
// only records an error and keeps the default; Run then stops after the tilesets.
bool MapReader::ReadMapHeader() {
  const Json& root = _map->Root();
  if (!root.is_object()) {
    FileError(_map->File(), "", "expected a Tiled map in JSON (an object), got " + std::string(root.type_name()));
    return false;
  }
  // The pointer leads into the map's tree, so a later check can report the value at its own place.
  auto need = [&](const char* key, const char* expected) -> const Json* {
    const auto it = root.find(key);
    if (it == root.end()) {
      FileError(_map->File(), key, std::string("missing: expected ") + expected);
      return nullptr;
    }
    return &*it;
  };
  bool ok = true;
  if (const Json* orientation = need("orientation", "\"orthogonal\"")) {
    if (*orientation != "orthogonal") {
      Error(*_map, *orientation, "orientation", "expected \"orthogonal\", got " + orientation->dump());
      ok = false;
    }
  } else {
    ok = false;
  }
  // An infinite map stores its cells in chunks, not in the single array that ReadCells expects. A
  // missing key counts as a fixed size.
  if (const auto it = root.find("infinite"); it != root.end() && *it == true) {
    Error(*_map, *it, "infinite", "expected a map of fixed size (Map > Map Properties > Infinite off)");
    ok = false;
  }
  const Json* width = need("width", "the number of columns");
  const Json* height = need("height", "the number of rows");
  const Json* tileWidth = need("tilewidth", "the grid's width in pixels");
  const Json* tileHeight = need("tileheight", "the grid's height in pixels");
  if (!width || !height || !tileWidth || !tileHeight) return false;
  for (const auto& [value, key] :
       {std::pair{width, "width"}, {height, "height"}, {tileWidth, "tilewidth"}, {tileHeight, "tileheight"}}) {
    // The type is tested first because the conversions after it need a number. The upper bound
    // keeps width times height, at most 4096 x 4096 = 16777216, well within an int.
    if (!value->is_number_integer() || value->get<long long>() < 1 || value->get<long long>() > 4096) {
      Error(*_map, *value, key, "expected a whole number from 1 to 4096, got " + value->dump());
      ok = false;
    }
  }
  if (!ok) return false;
  _width = width->get<int>();
  _height = height->get<int>();
  if (*tileWidth != *tileHeight) {
    Error(*_map, *tileHeight, "tileheight",
          "expected square cells (one world unit each), got " + tileWidth->dump() + " x " + tileHeight->dump());
    return false;
  }
  _unit = tileWidth->get<double>();
  // The map is centred on the camera; odd sizes put every cell's centre on whole world units,
  // where the tiles and the channel squares stand.
  if (_width % 2 == 0) {
    Error(*_map, *width, "width",
          "expected an odd number of columns, so that cells are centred on whole world units, got " + width->dump());
    ok = false;
  }
  if (_height % 2 == 0) {
    Error(*_map, *height, "height",
          "expected an odd number of rows, so that cells are centred on whole world units, got " + height->dump());
    ok = false;
  }
  const auto props = Properties(*_map, root, "map", {"laserSpan"});
  if (const auto span = NumberProperty(*_map, props, "laserSpan", "map", true)) {
    if (*span < 1 || *span > 1000) {
      Error(*_map, *props.at("laserSpan"), "map: property 'laserSpan'",
            "expected the most channel squares a laser pair spans, 1 or more");
    } else {
      _laserSpan = static_cast<int>(*span);
    }
  }
  return ok;
}

// Reads one tileset, from a file of its own or embedded in the map; the file argument is whichever
// holds the JSON, so errors name the right one. The set is stored only once its tile list has been
// read.
void MapReader::ReadTileset(const JsonFile& file, const Json& tileset, unsigned firstGid, const std::string& where) {
  Tileset set;
  set.firstGid = firstGid;
  set.file = file.File();
  if (!tileset.is_object()) {
    Error(file, tileset, where, "expected a tileset object");
    return;
  }
  const double gridWidth = tileset.value("tilewidth", 0.0);
  const double gridHeight = tileset.value("tileheight", 0.0);
  const auto tiles = tileset.find("tiles");
  if (tiles == tileset.end() || !tiles->is_array()) {
    Error(file, tileset, where, "expected \"tiles\": every tile the map uses needs a 'sprite' property");
    return;
  }
  for (const Json& tile : *tiles) {
    if (!tile.is_object() || !tile.contains("id") || !tile["id"].is_number_unsigned()) {
      Error(file, tile, where + ": tiles", "expected a tile with a whole \"id\"");
      continue;
    }
    const unsigned id = tile["id"].get<unsigned>();
    const std::string tileWhere = where + ": tile " + std::to_string(id);
    TileInfo info;
    // In a collection of pictures each tile carries its own size; in a single sheet the tiles
    // share the tileset's.
    info.width = tile.value("imagewidth", gridWidth);
    info.height = tile.value("imageheight", gridHeight);
    const auto props = Properties(file, tile, tileWhere, {"sprite", "scale", "waterPattern", "emphasisCue"});
    // A missing sprite is no error yet. ReadArtLayer complains when a tile without one is to be
    // drawn, while the 'Tiles' layer never needs it.
    info.sprite = StringProperty(file, props, "sprite", tileWhere).value_or("");
    info.scale = NumberProperty(file, props, "scale", tileWhere, false).value_or(1.0);
    info.waterPattern = BoolProperty(file, props, "waterPattern", tileWhere).value_or(false);
    info.emphasisCue = BoolProperty(file, props, "emphasisCue", tileWhere).value_or(false);
    if (info.width <= 0 || info.height <= 0)
      Error(file, tile, tileWhere,
            "expected the picture's size (imagewidth, imageheight, or the tileset's tilewidth, tileheight)");
    // Stored even after an error above, so that each tile's faults are found in the same pass.
    set.tiles[id] = info;
  }
  _tilesets.push_back(std::move(set));
}

// The first id comes from the map in both cases, since only the map knows where a set's ids begin
// among the others.
void MapReader::ReadTilesets() {
  const Json& root = _map->Root();
  const auto tilesets = root.find("tilesets");
  if (tilesets == root.end() || !tilesets->is_array()) {
    FileError(_map->File(), "tilesets", "missing: expected the map's tilesets");
    return;
  }
  for (const Json& entry : *tilesets) {
    if (!entry.is_object() || !entry.contains("firstgid") || !entry["firstgid"].is_number_unsigned()) {
      Error(*_map, entry, "tilesets", "expected {\"firstgid\", \"source\"} or an embedded tileset");
      continue;
    }
    const unsigned firstGid = entry["firstgid"].get<unsigned>();
    if (const auto source = entry.find("source"); source != entry.end()) {
      if (!source->is_string()) {
        Error(*_map, *source, "tilesets: source", "expected the tileset's file name");
        continue;
      }
      // A source is relative to the folder of the map, not to the working directory.
      const std::filesystem::path path = _mapFile.parent_path() / source->get<std::string>();
      if (path.extension() != ".tsj" && path.extension() != ".json") {
        Error(*_map, *source, "tilesets: source",
              "expected a tileset saved as JSON (.tsj), got '" + source->get<std::string>() + "'");
        continue;
      }
      DataError error;
      std::optional<JsonFile> file = JsonFile::Read(path, error);
      if (!file) {
        _out.errors.push_back(error);
        continue;
      }
      _tilesetFiles.push_back(std::make_unique<JsonFile>(std::move(*file)));
      const JsonFile& read = *_tilesetFiles.back();
      ReadTileset(read, read.Root(), firstGid, "tileset");
    } else {
      ReadTileset(*_map, entry, firstGid, "tileset '" + entry.value("name", std::string()) + "'");
    }
  }
}

// Turns a layer's flat list of ids, row by row from the top, into its filled cells. Bad cells are
// reported and dropped; a layer whose format or size is wrong yields no cells at all.
std::vector<Cell> MapReader::ReadCells(const Json& layer, const std::string& where) {
  std::vector<Cell> cells;
  // A tile layer in CSV format has no encoding key in Tiled's JSON, so a missing one counts as
  // CSV. Other encodings hold the data as text, not as an array.
  if (layer.value("encoding", std::string("csv")) != "csv") {
    Error(*_map, layer["encoding"], where + ": encoding",
          "expected the tile layer format CSV (Map > Map Properties > Tile Layer Format)");
    return cells;
  }
  const auto data = layer.find("data");
  if (data == layer.end() || !data->is_array() || data->size() != static_cast<std::size_t>(_width) * _height) {
    Error(*_map, data == layer.end() ? layer : *data, where + ": data",
          "expected " + std::to_string(_width * _height) + " cells (" + std::to_string(_width) + " x " +
              std::to_string(_height) + ")");
    return cells;
  }
  for (std::size_t i = 0; i < data->size(); ++i) {
    const Json& value = (*data)[i];
    // In a map 21 wide, index 44 is column 2, row 2.
    const int column = static_cast<int>(i % _width);
    const int row = static_cast<int>(i / _width);
    const std::string cellWhere = where + ": cell (" + std::to_string(column) + ", " + std::to_string(row) + ")";
    // The parser stores whole numbers without a minus sign as unsigned, so this refuses negative
    // and fractional ids alike.
    if (!value.is_number_unsigned()) {
      Error(*_map, value, cellWhere, "expected a tile id, got " + value.dump());
      continue;
    }
    const unsigned gid = value.get<unsigned>();
    // Zero marks an empty cell.
    if (gid == 0) continue;
    // This must come before the lookup: with a flip bit set the id is a huge number that would
    // match no tile, and the message would mislead.
    if (gid & FlipBits) {
      Error(*_map, value, cellWhere, "expected a tile as the tileset draws it: flipped or turned tiles are not supported");
      continue;
    }
    const Tileset* owner = nullptr;
    for (const Tileset& set : _tilesets) {
      // The owner is the set with the highest first id not above the cell's id, whatever order the
      // sets are listed in. With sets starting at 1 and 101, id 105 belongs to the second as its
      // tile 4.
      if (set.firstGid <= gid && (!owner || set.firstGid > owner->firstGid)) owner = &set;
    }
    // The empty iterator only gives the conditional its other branch; the test of owner below
    // comes first, so it is never compared.
    const auto tile = owner ? owner->tiles.find(gid - owner->firstGid) : std::map<unsigned, TileInfo>::const_iterator{};
    if (!owner || tile == owner->tiles.end()) {
      Error(*_map, value, cellWhere,
            "tile id " + std::to_string(gid) + " is no tile of the map's tilesets that has properties");
      continue;
    }
    cells.push_back(Cell{column, row, &tile->second});
  }
  return cells;
}

// Keeps root names unique across art layers, tiles, routes and bases, because the level
// description picks roots by name alone. On a clash the first root stays and false is returned.
bool MapReader::AddRoot(const std::string& name, OrderedJson entity, const Json& at, const std::string& where) {
  for (const auto& [existing, unused] : _roots) {
    if (existing == name) {
      Error(*_map, at, where, "the map already makes a root named " + Quoted(name) + "; expected names of their own");
      return false;
    }
  }
  _roots.emplace_back(name, std::move(entity));
  return true;
}

// Adds one sprite entity for each cell to the named root, making the root if this is its first
// layer. The layer's pixel offset applies here, so art may stand off the grid, unlike the channel
// and the buildable tiles.
void MapReader::ReadArtLayer(const Json& layer, const std::string& root, const std::string& where,
                             const std::vector<Cell>& cells) {
  const auto props = Properties(*_map, layer, where, {"sortingOrder", "guide"});
  const int sortingOrder = static_cast<int>(NumberProperty(*_map, props, "sortingOrder", where, true).value_or(0));
  const double offsetX = layer.value("offsetx", 0.0);
  const double offsetY = layer.value("offsety", 0.0);
  auto found = _artRoots.find(root);
  // A root not found here may still clash with one that an object made under the same name.
  // AddRoot reports that, and the layer is dropped.
  if (found == _artRoots.end()) {
    OrderedJson entity;
    entity["name"] = root;
    entity["children"] = OrderedJson::array();
    if (!AddRoot(root, std::move(entity), layer, where)) return;
    // The address stays valid because adding at the end of a deque does not move the elements
    // already in it.
    found = _artRoots.emplace(root, &_roots.back().second).first;
  }
  for (const Cell& cell : cells) {
    const TileInfo& tile = *cell.tile;
    const std::string cellWhere = where + ": cell (" + std::to_string(cell.column) + ", " + std::to_string(cell.row) + ")";
    if (tile.sprite.empty()) {
      Error(*_map, layer, cellWhere, "its tile has no 'sprite' property naming the game's sprite it shows");
      continue;
    }
    // Tiled draws a tile from the bottom-left corner of its cell, up and to the right.
    const double left = cell.column * _unit + offsetX;
    // The row below starts where this cell ends, hence row + 1. With 64 px cells, a 128 px square
    // picture in column 2, row 3 has its left at 128 and its bottom at 256, so its centre is pixel
    // (192, 192); in a 21 x 13 map that is (-7.5, 3.5) in the world.
    const double bottom = (cell.row + 1) * _unit + offsetY;
    const auto [x, y] = World(left + tile.width / 2, bottom - tile.height / 2);
    OrderedJson child;
    OrderedJson& children = found->second->at("children");
    // Numbered by the children already there, so the count runs on through the layers of a group
    // and the names stay distinct within the root.
    child["name"] = root + " " + std::to_string(children.size() + 1);
    child["position"] = {Number(x), Number(y)};
    child["scale"] = Number(tile.scale);
    OrderedJson renderer;
    renderer["type"] = "SpriteRenderer";
    renderer["_sprite"] = tile.sprite;
    renderer["_sortingOrder"] = sortingOrder;
    // The explicit array call makes a list even of a single element, which bare braces do not do
    // reliably in this JSON library.
    child["behaviours"] = OrderedJson::array({renderer});
    if (tile.waterPattern) child["behaviours"].push_back(OrderedJson{{"type", "WaterPattern"}});
    children.push_back(std::move(child));
  }
}

// Appends the cells of a layer that defines squares of the level. Offsets and oversized pictures
// are refused because what the designer sees would no longer match the square the cell stands for.
void MapReader::ReadGridLayer(const Json& layer, const std::string& where, std::vector<Cell>& cells) {
  if (layer.value("offsetx", 0.0) != 0 || layer.value("offsety", 0.0) != 0) {
    Error(*_map, layer, where + ": offset", "expected no offset: its cells are the level's squares");
  }
  for (const Cell& cell : ReadCells(layer, where)) {
    if (cell.tile->width != _unit || cell.tile->height != _unit) {
      Error(*_map, layer, where + ": cell (" + std::to_string(cell.column) + ", " + std::to_string(cell.row) + ")",
            "expected a tile one cell in size (" + std::to_string(static_cast<int>(_unit)) + " px)");
      continue;
    }
    cells.push_back(cell);
  }
}

// Makes roots from bases at once, but only collects routes and starts: a start may be listed
// before the route it belongs to. A bad object is reported and skipped, and the others are still
// read.
void MapReader::ReadObjects(const Json& layer, const std::string& where) {
  Properties(*_map, layer, where, {"guide"});
  const auto objects = layer.find("objects");
  if (objects == layer.end() || !objects->is_array()) {
    Error(*_map, layer, where, "expected \"objects\"");
    return;
  }
  const double offsetX = layer.value("offsetx", 0.0);
  const double offsetY = layer.value("offsety", 0.0);
  for (const Json& object : *objects) {
    if (!object.is_object()) continue;
    const std::string name = object.value("name", std::string());
    const std::string objectWhere =
        where + ": object " + Quoted(name) + " (id " + std::to_string(object.value("id", 0)) + ")";
    // Tiled 1.8 writes an object's kind as "type", 1.9 and later as "class".
    std::string type = object.value("type", std::string());
    if (type.empty()) type = object.value("class", std::string());
    if (object.value("rotation", 0.0) != 0) {
      Error(*_map, object["rotation"], objectWhere + ": rotation", "expected 0: objects are not turned");
      continue;
    }
    const double x = object.value("x", 0.0) + offsetX;
    const double y = object.value("y", 0.0) + offsetY;
    const bool point = object.value("point", false);
    const bool polyline = object.contains("polyline");
    // Tiled gives a plain rectangle no mark of its own, so it is recognised by carrying none of
    // the marks of the other shapes.
    const bool shaped =
        point || polyline || object.contains("polygon") || object.value("ellipse", false) || object.contains("text");
    // A slash separates the names in entity paths such as the waypoints', so a name containing one
    // could not be told from a path.
    if (name.empty() || name.find('/') != std::string::npos) {
      Error(*_map, object, objectWhere + ": name", "expected a name without '/': it names the entity it makes");
      continue;
    }
    if (type == "route") {
      const auto props = Properties(*_map, object, objectWhere, {});
      // Two points are the least that give MakeRoutes a separate first and last waypoint.
      if (!polyline || !object["polyline"].is_array() || object["polyline"].size() < 2) {
        Error(*_map, object, objectWhere,
              "expected a polyline of two points or more, from the spawn point to past the base");
        continue;
      }
      RouteObject route;
      route.name = name;
      route.object = &object;
      // Polyline points are relative to the object's own position. An object at (32, 32) with a
      // point (64, 0) means pixel (96, 32).
      for (const Json& p : object["polyline"]) route.points.push_back(World(x + p.value("x", 0.0), y + p.value("y", 0.0)));
      _routes.push_back(std::move(route));
    } else if (type == "start") {
      const auto props = Properties(*_map, object, objectWhere, {"route"});
      const double w = object.value("width", 0.0);
      const double h = object.value("height", 0.0);
      if (shaped || w <= 0 || h <= 0) {
        Error(*_map, object, objectWhere, "expected a rectangle: the start marker's trigger area");
        continue;
      }
      // A rectangle's x and y are its top-left corner, while the entity is placed by its centre.
      const auto [cx, cy] = World(x + w / 2, y + h / 2);
      OrderedJson start;
      start["name"] = "Start";
      start["tag"] = "Start";
      start["position"] = {Number(cx), Number(cy)};
      // The size is in world units: 128 x 64 px with 64 px cells gives 2 x 1.
      start["behaviours"] =
          OrderedJson::array({OrderedJson{{"type", "BoxTrigger"}, {"_size", {Number(w / _unit), Number(h / _unit)}}}});
      // Kept until every route is known.
      _starts.push_back(StartObject{&object, objectWhere, StringProperty(*_map, props, "route", objectWhere).value_or(""),
                                    std::move(start)});
    } else if (type == "base") {
      const auto props = Properties(*_map, object, objectWhere, {"template"});
      if (!point) {
        Error(*_map, object, objectWhere, "expected a point: where the base stands");
        continue;
      }
      const auto [bx, by] = World(x, y);
      OrderedJson base;
      // A wrongly typed template also falls back to "Base", but its recorded error stops the
      // scene.
      base["template"] = StringProperty(*_map, props, "template", objectWhere).value_or("Base");
      base["position"] = {Number(bx), Number(by)};
      // The object's name goes to the list of roots, where the description finds it; the entity
      // itself is given no name key.
      AddRoot(name, std::move(base), object, objectWhere);
    } else {
      Error(*_map, object, objectWhere + ": type",
            "expected the type route (a polyline), start (a rectangle) or base (a point), got " + Quoted(type));
    }
  }
}

// Sorts the layers by kind and calls itself once for the inside of a group. The group argument is
// empty at the top level and otherwise names the root that the layers inside share.
void MapReader::ReadLayers(const Json& layers, const std::string& group) {
  if (!layers.is_array()) {
    Error(*_map, layers, "layers", "expected an array of layers");
    return;
  }
  for (const Json& layer : layers) {
    if (!layer.is_object()) continue;
    const std::string name = layer.value("name", std::string());
    const std::string type = layer.value("type", std::string());
    const std::string where = "layer " + Quoted(group.empty() ? name : group + "/" + name);
    // Looked for before any other check, so a guide layer may have any name and kind, and a guide
    // group hides everything in it. Only the boolean true counts.
    if (const auto props = layer.find("properties"); props != layer.end() && props->is_array()) {
      bool guide = false;
      for (const Json& p : *props)
        guide = guide || (p.is_object() && p.value("name", std::string()) == "guide" && p.value("value", Json()) == true);
      if (guide) continue;  // drawn for the designer only: the safe box, the widest views
    }
    if (name.empty() || name.find('/') != std::string::npos) {
      Error(*_map, layer, where + ": name", "expected a name without '/': it names the root it makes");
      continue;
    }
    if (type == "group") {
      if (!group.empty()) {
        Error(*_map, layer, where, "expected groups one level deep: a group is one root of the scene");
        continue;
      }
      Properties(*_map, layer, where, {"guide"});
      // A named constant, not a temporary: with a temporary, the conditional below would produce a
      // copy of the inner layers, and errors in them could not be placed.
      static const Json none = Json::array();
      const auto inside = layer.find("layers");
      ReadLayers(inside == layer.end() ? none : *inside, name);  // by reference: errors keep their places
    } else if (type == "tilelayer") {
      // The two special names count only at the top level; inside a group they are ordinary art.
      if (group.empty() && name == "Channel") {
        _channelLayer = &layer;
        ReadGridLayer(layer, where, _channelCells);
        // Channel cells serve twice: as the squares the tiles are measured against and as
        // pictures. This call also checks the layer's properties, which is why there is no
        // separate check as there is for 'Tiles'.
        ReadArtLayer(layer, name, where, _channelCells);
      } else if (group.empty() && name == "Tiles") {
        _tilesLayer = &layer;
        Properties(*_map, layer, where, {"guide"});
        ReadGridLayer(layer, where, _tileCells);
      } else {
        // Layers in a group go into one root named after the group; a layer on its own makes a
        // root of its own name.
        ReadArtLayer(layer, group.empty() ? name : group, where, ReadCells(layer, where));
      }
    } else if (type == "objectgroup") {
      if (!group.empty()) {
        Error(*_map, layer, where, "expected object layers at the top, not in a group");
        continue;
      }
      ReadObjects(layer, where);
    } else {
      Error(*_map, layer, where + ": type", "expected a tile layer, an object layer or a group, got " + Quoted(type));
    }
  }
}

// Makes the buildable tiles with their road flags and laser partners. It runs after all layers are
// read because a tile may depend on channel squares and tiles that come later in the file. A
// missing channel is reported, yet the tiles are still made; without a 'Tiles' layer there is
// nothing to make.
void MapReader::MakeTiles() {
  if (!_channelLayer) Error(*_map, *_layers, "layers", "expected a tile layer named 'Channel': the squares the fish swim");
  if (!_tilesLayer) {
    Error(*_map, *_layers, "layers", "expected a tile layer named 'Tiles': the buildable tiles");
    return;
  }
  std::set<std::pair<int, int>> channel;
  for (const Cell& cell : _channelCells) channel.insert(CellCentre(cell));
  std::set<std::pair<int, int>> tiles;
  for (const Cell& cell : _tileCells) tiles.insert(CellCentre(cell));
  // The name is derived from the position, for example "Tile 3,-2", so a partner's path can be
  // written before the partner itself has been made.
  auto name = [](std::pair<int, int> at) { return "Tile " + std::to_string(at.first) + "," + std::to_string(at.second); };

  OrderedJson root;
  root["name"] = "Tiles";
  root["children"] = OrderedJson::array();
  for (const Cell& cell : _tileCells) {
    const auto at = CellCentre(cell);
    if (channel.contains(at)) {
      Error(*_map, *_tilesLayer,
            "layer 'Tiles': cell (" + std::to_string(cell.column) + ", " + std::to_string(cell.row) + ")",
            "a buildable tile stands on a channel square; expected one or the other");
      continue;
    }
    OrderedJson grid;
    OrderedJson pairs = OrderedJson::array();
    for (const Side& side : Sides) {
      std::pair<int, int> next{at.first + side.dx, at.second + side.dy};
      if (!channel.contains(next)) continue;
      // Set for a channel next door even when no partner is found across it.
      grid[side.flag] = true;
      // The partner is the tile beyond the channel, straight on, at most laserSpan squares away.
      int span = 0;
      // Ends at the first square that is not channel, which it must reach because the set is
      // finite. For a tile at (0, 0) with channel at (1, 0) and (2, 0), span is 2 and next is (3,
      // 0). A tile there is a partner if laserSpan is 2 or more. Seen from (3, 0) the same walk
      // leads back, so pairs are mutual.
      while (channel.contains(next)) {
        ++span;
        next = {next.first + side.dx, next.second + side.dy};
      }
      if (span <= _laserSpan && tiles.contains(next)) pairs.push_back("Tiles/" + name(next));
    }
    if (!pairs.empty()) grid["_pairedGrid"] = std::move(pairs);
    OrderedJson tile;
    tile["template"] = "BuildTile";
    tile["name"] = name(at);
    tile["position"] = {at.first, at.second};
    // A tile with no channel beside it is left as the template has it.
    if (!grid.empty()) tile["overrides"] = OrderedJson{{"", OrderedJson{{"Grid", std::move(grid)}}}};
    // The tile the start event's emphasis points at first.
    if (cell.tile->emphasisCue)
      tile["behaviours"] = OrderedJson::array({OrderedJson{{"type", "Animator"}, {"_controller", "emphasis_cue"}}});
    root["children"].push_back(std::move(tile));
  }
  AddRoot("Tiles", std::move(root), *_tilesLayer, "layer 'Tiles'");
}

// Joins each start marker to its route, then turns every route into a root with its waypoints as
// children. The starts come first because the marker becomes a child of the route entity built
// below.
void MapReader::MakeRoutes() {
  for (StartObject& start : _starts) {
    RouteObject* owner = nullptr;
    if (start.route.empty()) {
      // A start that names no route is accepted only when there is exactly one it could mean.
      if (_routes.size() == 1)
        owner = &_routes.front();
      else
        Error(*_map, *start.object, start.where,
              "expected a 'route' property naming the route it starts, as the map has " + std::to_string(_routes.size()) +
                  " routes");
    } else {
      for (RouteObject& route : _routes) {
        if (route.name == start.route) owner = &route;
      }
      if (!owner)
        Error(*_map, *start.object, start.where + ": property 'route'", "no route object named " + Quoted(start.route));
    }
    if (!owner) continue;
    // A route's start is null until a marker has been moved into it, so a filled one shows a
    // second marker.
    if (!owner->start.is_null()) {
      Error(*_map, *start.object, start.where, "route " + Quoted(owner->name) + " already has a start marker; expected one");
      continue;
    }
    owner->start = std::move(start.entity);
  }
  // A route object refused above has said so already.
  if (_routes.empty() && _out.errors.empty()) {
    Error(*_map, *_layers, "layers",
          "expected a polyline object of type 'route' on an object layer: the fish need a way in");
  }
  for (RouteObject& route : _routes) {
    OrderedJson entity;
    entity["name"] = route.name;
    OrderedJson waypoints = OrderedJson::array();
    OrderedJson children = OrderedJson::array();
    for (std::size_t i = 0; i < route.points.size(); ++i) {
      // Four points are named Spawn, Bend 1, Bend 2 and End.
      const std::string point = i == 0 ? "Spawn" : i + 1 == route.points.size() ? "End" : "Bend " + std::to_string(i);
      // The path must match the child's name on the next line under this route's root, as the
      // Route finds its waypoints by it.
      waypoints.push_back(route.name + "/" + point);
      children.push_back(
          OrderedJson{{"name", point}, {"position", {Number(route.points[i].first), Number(route.points[i].second)}}});
    }
    if (!route.start.is_null()) children.push_back(std::move(route.start));
    entity["behaviours"] = OrderedJson::array({OrderedJson{{"type", "Route"}, {"_waypoints", std::move(waypoints)}}});
    entity["children"] = std::move(children);
    AddRoot(route.name, std::move(entity), *route.object, "object " + Quoted(route.name));
  }
}

// Builds the final scene from the description's list: ordinary entities are copied as written, and
// each placeholder is replaced by the map's root of that name. Every root must be placed exactly
// once, so a new layer or route in the map also needs an entry in the description.
void MapReader::ReadDescription() {
  const std::filesystem::path path = LevelDescriptionOf(_mapFile);
  DataError error;
  std::optional<JsonFile> file = JsonFile::Read(path, error);
  if (!file) {
    error.message += " (expected the level description beside its map: {\"entities\": [...]})";
    _out.errors.push_back(error);
    return;
  }
  // This tree supplies the checks and the places for errors; the ordered one parsed below supplies
  // the content.
  const Json& root = file->Root();
  for (const JsonKey& key : file->UnknownKeys(root, {"entities"})) {
    _out.errors.push_back(DataError{file->File(), "", "", key.name,
                                    "unknown key (a level description has only \"entities\")", key.place.line,
                                    key.place.column});
  }
  if (!root.is_object() || !root.contains("entities") || !root["entities"].is_array()) {
    FileError(file->File(), "entities",
              "expected {\"entities\": [...]}: the scene's roots, in order, {\"map\": NAME} where the map's roots go");
    return;
  }
  // Read again keeping the keys' order, so that the scene reads as the description was written.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const OrderedJson ordered = OrderedJson::parse(text.str(), nullptr, false);
  const Json& entities = root["entities"];
  std::set<std::string> placed;
  OrderedJson scene;
  scene["entities"] = OrderedJson::array();
  for (std::size_t i = 0; i < entities.size(); ++i) {
    const Json& entity = entities[i];
    const auto placeholder = entity.is_object() ? entity.find("map") : entity.end();
    if (!entity.is_object() || placeholder == entity.end()) {
      // Both trees come from the same text, so index i means the same entity in each.
      scene["entities"].push_back(ordered["entities"][i]);
      continue;
    }
    const std::string where = "entities[" + std::to_string(i) + "]";
    // Further keys beside "map" would have no effect, so they are refused. This makes "map" a
    // reserved key at the top level of a scene entity.
    if (!placeholder->is_string() || entity.size() != 1) {
      DataError bad = file->ErrorAt(entity, "expected {\"map\": NAME} and nothing else, NAME a layer or object of the map");
      bad.field = where;
      _out.errors.push_back(bad);
      continue;
    }
    const std::string name = placeholder->get<std::string>();
    const auto root = std::find_if(_roots.begin(), _roots.end(), [&](const auto& r) { return r.first == name; });
    std::string known;
    for (const auto& r : _roots) known += (known.empty() ? "" : ", ") + Quoted(r.first);
    if (root == _roots.end()) {
      DataError bad = file->ErrorAt(*placeholder, "the map " + _mapFile.filename().string() + " makes no root " +
                                                      Quoted(name) + " (it makes " + known + ")");
      bad.field = where + ".map";
      _out.errors.push_back(bad);
      continue;
    }
    // The insertion fails for a name already in the set, which is how a repeat shows.
    if (!placed.insert(name).second) {
      DataError bad = file->ErrorAt(*placeholder, "places the map's " + Quoted(name) + " a second time; expected once");
      bad.field = where + ".map";
      _out.errors.push_back(bad);
      continue;
    }
    scene["entities"].push_back(root->second);
  }
  // Without this check, art or a route drawn in the map could be missing from the scene with no
  // notice.
  for (const auto& [name, unused] : _roots) {
    if (!placed.contains(name)) {
      FileError(file->File(), "entities",
                "does not place the map's " + Quoted(name) + "; expected {\"map\": \"" + name +
                    "\"} where it goes among the scene's roots");
    }
  }
  // The only place that fills in the scene, so an output with errors gathered by the reader
  // carries none.
  if (_out.errors.empty()) _out.scene = std::move(scene);
}

// Runs the stages in the order their data allows. The output is moved out explicitly because a
// member, unlike a local variable, would otherwise be copied on return.
LevelMapOutput MapReader::Run() {
  DataError error;
  _map = JsonFile::Read(_mapFile, error);
  if (!_map) {
    _out.errors.push_back(error);
    return std::move(_out);
  }
  if (!ReadMapHeader()) return std::move(_out);
  ReadTilesets();
  // Without its tiles every cell would be an error of its own: one line says it all.
  if (!_out.errors.empty()) return std::move(_out);
  const auto layers = _map->Root().find("layers");
  if (layers == _map->Root().end()) {
    FileError(_map->File(), "layers", "missing: expected the map's layers");
    return std::move(_out);
  }
  // Set before MakeTiles and MakeRoutes, which point at it when a whole layer or every route is
  // missing.
  _layers = &*layers;
  ReadLayers(*layers, "");  // by reference: errors keep their places in the file
  MakeTiles();
  MakeRoutes();
  // The description is held to the roots the map makes, which a broken map does not all make.
  if (_out.errors.empty()) ReadDescription();
  return std::move(_out);
}

}  // namespace

std::filesystem::path LevelDescriptionOf(const std::filesystem::path& mapFile) {
  std::filesystem::path description = mapFile;
  // Only the last extension is replaced: "reef.tmj" gives "reef.level.json".
  description.replace_extension(".level.json");
  return description;
}

LevelMapOutput BuildSceneFromMap(const std::filesystem::path& mapFile) {
  try {
    return MapReader(mapFile).Run();
  } catch (const nlohmann::json::exception& error) {
    // A value of a type Tiled never writes where the reader takes one for granted (an offset
    // that is text, say): said without a place rather than not at all.
    LevelMapOutput out;
    // The reader and the errors it had gathered are gone by now, so this is the only one reported.
    out.errors.push_back(
        DataError{mapFile.string(), "", "", "", std::string("expected a map as Tiled writes it: ") + error.what()});
    return out;
  }
}

namespace {

// One value on one line, spaced as the hand-written data files are: {"name": "Water 1", "scale": 2}.
void WriteValue(const OrderedJson& value, std::string& out) {
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      if (!first) out += ", ";
      first = false;
      // Dumping the key as a JSON value adds the quotes and escapes what needs it.
      out += OrderedJson(key).dump() + ": ";
      WriteValue(member, out);
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i) out += ", ";
      WriteValue(value[i], out);
    }
    out += ']';
  } else {
    out += value.dump();
  }
}

// Puts an entity without children on one line; otherwise its own keys share a line and each child
// follows on lines of its own, two spaces deeper. The text ends without a line break, so the
// caller can add the comma that belongs there.
void WriteEntity(const OrderedJson& entity, const std::string& indent, std::string& out) {
  const auto children = entity.find("children");
  out += indent;
  if (children == entity.end() || !children->is_array() || children->empty()) {
    WriteValue(entity, out);
    return;
  }
  // Works on a copy so that the children can be taken out. They are written last, wherever the key
  // stood in the entity.
  OrderedJson head = entity;
  head.erase("children");
  WriteValue(head, out);
  out.pop_back();  // the closing brace: the children follow, one a line
  out += ", \"children\": [\n";
  for (std::size_t i = 0; i < children->size(); ++i) {
    WriteEntity((*children)[i], indent + "  ", out);
    out += i + 1 < children->size() ? ",\n" : "\n";
  }
  out += indent + "]}";
}

}  // namespace

// Expects a scene with an "entities" key; at() throws when there is none. The last entity gets no
// comma, as JSON allows none there, and the text ends with a line break.
std::string FormatScene(const OrderedJson& scene) {
  std::string out = "{\"entities\": [\n";
  const OrderedJson& entities = scene.at("entities");
  for (std::size_t i = 0; i < entities.size(); ++i) {
    WriteEntity(entities[i], "  ", out);
    out += i + 1 < entities.size() ? ",\n" : "\n";
  }
  out += "]}\n";
  return out;
}

}  // namespace tw::game
