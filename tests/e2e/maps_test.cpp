// Maps drawn by the engine against the same maps drawn by Tiled's own
// renderer, tmxrasterizer: the window shows the whole map at one image pixel
// per pixel, over black, and the frame must match tmxrasterizer's picture
// composited over black. Where layers are blended (opacity) the two
// renderers round differently: a channel may differ by kBlendTolerance.
// Tiled's Sticker Knight sandbox turns a tile object by 10 degrees and
// stretches others from places between pixels: Tiled samples their images
// at their exact places, the engine from the nearest whole pixels, so the
// edges drawn inside those images (a mountain's slopes) may move. There, and
// only inside those objects, a pixel beyond the tolerance is allowed when its
// colour is within the range the other picture shows within a pixel (within
// 3 for the turned one), both ways. Moving a stretched object by a pixel, or
// flipping the turned one, fails; the turned one is checked only that loosely.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <tinyxml2.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game_run.h"

namespace {
namespace fs = std::filesystem;

constexpr int kBlendTolerance = 3;
const fs::path kTiledExamples = "/usr/share/doc/tiled/examples";
const fs::path kOwnMaps = fs::path(TROUPE_GAMES_DIR) / "maps_tiled" / "resources" / "maps";

// Tiled ships some examples gzipped whole, which neither tmxrasterizer nor
// the engine reads: the folder to read is `maps`, or its copy in `scratch`
// with the `gzipped` files (from `maps`) unpacked beside themselves.
fs::path Unpacked(const fs::path& maps, const std::vector<std::string>& gzipped, const fs::path& scratch) {
  if (gzipped.empty()) return maps;
  const fs::path copy = scratch / "maps";
  fs::copy(maps, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::string command = "gzip -dkf";
  for (const std::string& file : gzipped) command += " '" + (copy / file).string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("cannot unpack: " + command);
  return copy;
}

struct TiledCase {
  std::string what;
  fs::path maps;                    // the folder copied to resources/maps
  std::string map;                  // its name, without extension
  std::string file;                 // the file tmxrasterizer renders, from `maps`
  int frame = 0;                    // the frame compared: animations at frame / 60 s
  // Where the map's corner lies in Tiled's picture, in pixels: Tiled widens
  // the picture by the layer offsets that lead out of the map.
  int left = 0, top = 0;
  // A layer left out of both pictures: objects only Tiled draws (shapes).
  std::string hidden;
  std::vector<std::string> gzipped = {};  // files of `maps` to unpack first
  // Tiled's picture is of the map with its template instances detached by
  // Tiled itself: tmxrasterizer 1.8 draws them as empty rectangles.
  bool detach_templates = false;
  // Pixels beyond kBlendTolerance are allowed on the moved edges of tile
  // objects that the two renderers resample differently, and nowhere else.
  bool resampled_edges = false;
};

void PrintTo(const TiledCase& c, std::ostream* os) { *os << c.what; }

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The map file of `c` (in `maps`) that tmxrasterizer draws.
fs::path TiledMap(const TiledCase& c, const fs::path& maps, const fs::path& scratch) {
  const fs::path map = maps / c.file;
  if (!c.detach_templates) return map;
  const fs::path detached = scratch / "detached.tmx";
  Run("QT_QPA_PLATFORM=offscreen tiled --export-map tmx --detach-templates '" + map.string() + "' '" +
      detached.string() + "' >/dev/null 2>&1");
  return detached;
}

// tmxrasterizer's picture of `c` (its map file `map`), composited over black.
Bitmap TiledPicture(const TiledCase& c, const fs::path& map, const fs::path& scratch) {
  const fs::path png = scratch / "tiled.png";
  std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --advance-animations " +
                        std::to_string(c.frame * 1000 / 60);
  if (!c.hidden.empty()) command += " --hide-layer '" + c.hidden + "'";
  Run(command + " '" + map.string() + "' '" + png.string() + "' >/dev/null 2>&1");
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  if (loaded == nullptr) throw std::runtime_error("cannot read " + png.string());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  Bitmap picture;
  picture.width = rgba->w;
  picture.height = rgba->h;
  for (int y = 0; y < rgba->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = row + x * 4;
      const auto over_black = [&](uint8_t channel) { return static_cast<uint8_t>((channel * p[3] + 127) / 255); };
      picture.pixels.push_back({over_black(p[0]), over_black(p[1]), over_black(p[2])});
    }
  }
  SDL_FreeSurface(rgba);
  return picture;
}

// A tile object whose image Tiled and the engine resample differently: one
// turned by other than a right angle, or stretched with a side between
// pixels. Tiled samples the image at its exact place; the engine places it
// on whole pixels (the nearest ones) and SDL turns it after stretching it, so
// the image's own edges may fall `reach` pixels apart in the two pictures.
struct ResampledObject {
  double x = 0, y = 0, width = 0, height = 0, rotation = 0;  // as Tiled places it, in pixels
  int reach = 0;
};
constexpr int kStretchedReach = 1, kTurnedReach = 3;

double Attribute(const tinyxml2::XMLElement& element, const char* name, double otherwise = 0) {
  return element.DoubleAttribute(name, otherwise);
}

// The resampled tile objects of the orthogonal map `file`, whose tilesets are
// image collections (each tile its own image, its size given) and whose
// objects align by their bottom-left corner, as in Tiled's Sticker Knight.
std::vector<ResampledObject> ResampledObjects(const fs::path& file) {
  tinyxml2::XMLDocument map_document;
  if (map_document.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS) throw std::runtime_error("cannot read " + file.string());
  const tinyxml2::XMLElement* map = map_document.RootElement();
  if (std::string(map->Attribute("orientation")) != "orthogonal") throw std::runtime_error("not orthogonal: " + file.string());
  std::map<uint32_t, std::array<double, 2>> image_sizes;  // by global tile id
  for (const auto* tileset = map->FirstChildElement("tileset"); tileset; tileset = tileset->NextSiblingElement("tileset")) {
    tinyxml2::XMLDocument source_document;
    const tinyxml2::XMLElement* tiles = tileset;
    if (const char* source = tileset->Attribute("source")) {
      const fs::path path = file.parent_path() / source;
      if (source_document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) throw std::runtime_error("cannot read " + path.string());
      tiles = source_document.RootElement();
    }
    const char* alignment = tiles->Attribute("objectalignment");
    if (alignment != nullptr && std::string(alignment) != "unspecified" && std::string(alignment) != "bottomleft") {
      throw std::runtime_error(std::string("objects aligned by ") + alignment);
    }
    const auto first = tileset->UnsignedAttribute("firstgid");
    for (const auto* tile = tiles->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
      if (const auto* image = tile->FirstChildElement("image")) {
        image_sizes[first + tile->UnsignedAttribute("id")] = {Attribute(*image, "width"), Attribute(*image, "height")};
      }
    }
  }
  std::vector<ResampledObject> resampled;
  constexpr uint32_t kGidBits = 0x0fffffff;
  const auto whole = [](double value) { return value == std::round(value); };
  for (const auto* group = map->FirstChildElement("objectgroup"); group; group = group->NextSiblingElement("objectgroup")) {
    for (const auto* object = group->FirstChildElement("object"); object; object = object->NextSiblingElement("object")) {
      const auto size = image_sizes.find(object->UnsignedAttribute("gid") & kGidBits);
      if (size == image_sizes.end()) continue;
      ResampledObject o{Attribute(*object, "x") + Attribute(*group, "offsetx"), Attribute(*object, "y") + Attribute(*group, "offsety"),
                        Attribute(*object, "width", size->second[0]), Attribute(*object, "height", size->second[1]),
                        Attribute(*object, "rotation")};
      const bool stretched = o.width != size->second[0] || o.height != size->second[1];
      const bool off_grid = !whole(o.x) || !whole(o.y) || !whole(o.x + o.width) || !whole(o.y - o.height);
      o.reach = std::fmod(o.rotation, 90) != 0 ? kTurnedReach : stretched && off_grid ? kStretchedReach : 0;
      if (o.reach > 0) resampled.push_back(o);
    }
  }
  return resampled;
}

// Whether each channel of `a` at (x, y) lies, within kBlendTolerance, in the
// range that channel takes in `b` within `reach` pixels: an edge of `b`
// moved by up to `reach` pixels, or blended there.
bool AmongNeighbours(const Bitmap& a, const Bitmap& b, int x, int y, int reach) {
  const Rgb colour = a.At(x, y);
  const uint8_t Rgb::*channels[] = {&Rgb::r, &Rgb::g, &Rgb::b};
  for (const auto channel : channels) {
    int low = 255, high = 0;
    for (int ny = std::max(0, y - reach); ny <= std::min(b.height - 1, y + reach); ++ny) {
      for (int nx = std::max(0, x - reach); nx <= std::min(b.width - 1, x + reach); ++nx) {
        low = std::min<int>(low, b.At(nx, ny).*channel);
        high = std::max<int>(high, b.At(nx, ny).*channel);
      }
    }
    if (colour.*channel + kBlendTolerance < low || colour.*channel > high + kBlendTolerance) return false;
  }
  return true;
}

// Whether the pixel (x, y), beyond kBlendTolerance, lies where the two
// renderers resample an image differently: on the moved edges of a resampled
// object whose outline, grown by a pixel, holds the pixel's centre (turned
// clockwise about its bottom-left corner).
bool OnResampledEdge(const std::vector<ResampledObject>& objects, const Bitmap& frame, const Bitmap& expected, int x,
                     int y) {
  for (const ResampledObject& o : objects) {
    const double c = std::cos(o.rotation * M_PI / 180), s = std::sin(o.rotation * M_PI / 180);
    const double dx = x + 0.5 - o.x, dy = y + 0.5 - o.y;
    const double along = dx * c + dy * s, down = -dx * s + dy * c;
    if (along < -1 || along > o.width + 1 || down < -o.height - 1 || down > 1) continue;
    if (AmongNeighbours(frame, expected, x, y, o.reach) && AmongNeighbours(expected, frame, x, y, o.reach)) return true;
  }
  return false;
}

class TiledRenderer : public testing::TestWithParam<TiledCase> {};

TEST_P(TiledRenderer, EngineDrawsTheMapAsTiledDoes) {
  const TiledCase& c = GetParam();
  ASSERT_TRUE(fs::exists(c.maps)) << "scripts/install-deps.sh installs tiled";
  const fs::path scratch = fs::temp_directory_path() / ("troupe-tiled-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path maps = Unpacked(c.maps, c.gzipped, scratch);
  ASSERT_TRUE(fs::exists(maps / c.file));
  const fs::path tiled_map = TiledMap(c, maps, scratch);
  const Bitmap expected = TiledPicture(c, tiled_map, scratch);
  const std::vector<ResampledObject> resampled =
      c.resampled_edges ? ResampledObjects(tiled_map) : std::vector<ResampledObject>{};

  GameRunOptions options;
  options.replay = std::to_string(c.frame) + ";256\n";
  const std::string width = std::to_string(expected.width), height = std::to_string(expected.height);
  options.files["resources/rendering.config"] = "{\"x_resolution\": " + width + ", \"y_resolution\": " + height +
                                                ", \"clear_color_r\": 0, \"clear_color_g\": 0, \"clear_color_b\": 0}";
  options.files["resources/scenes/main.scene"] =
      "{\"actors\": [{\"name\": \"view\", \"components\": {\"1\": {\"type\": \"MapView\", \"map\": \"" + c.map +
      "\", \"width\": " + width + ", \"height\": " + height +
      ", \"x\": " + std::to_string(c.left) + ", \"y\": " + std::to_string(c.top) + ", \"hidden\": \"" + c.hidden +
      "\"}}}]}";
  options.prepare = [&maps](const fs::path& game) {
    fs::copy(maps, game / "resources" / "maps", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  GameRun run = RunGame("maps_tiled", options);
  fs::remove_all(scratch);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  const Bitmap frame = LoadFrame(run, c.frame);
  ASSERT_EQ(frame.width, expected.width);
  ASSERT_EQ(frame.height, expected.height);
  int differing = 0, beyond_tolerance = 0, at_resampled_edges = 0, largest = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Rgb a = frame.At(x, y), b = expected.At(x, y);
      const int diff = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      if (diff == 0) continue;
      ++differing;
      largest = std::max(largest, diff);
      if (diff > kBlendTolerance) {
        if (OnResampledEdge(resampled, frame, expected, x, y)) {
          ++at_resampled_edges;
          continue;
        }
        if (beyond_tolerance++ == 0) {
          first_x = x;
          first_y = y;
        }
      }
    }
  }
  EXPECT_EQ(beyond_tolerance, 0) << differing << " pixels differ, " << at_resampled_edges
                                 << " beyond the tolerance at the edges of resampled tile objects, " << beyond_tolerance
                                 << " elsewhere (the largest difference is " << largest << "); the first at (" << first_x << ", " << first_y
                                 << "): engine " << (first_x >= 0 ? frame.At(first_x, first_y) : Rgb{})
                                 << ", Tiled " << (first_x >= 0 ? expected.At(first_x, first_y) : Rgb{});
}

INSTANTIATE_TEST_SUITE_P(
    Maps, TiledRenderer,
    testing::Values(
        TiledCase{"flips animations opacity offsets and groups", kOwnMaps, "flips", "flips.tmx", 6, 2, 0, {}},
        TiledCase{"flips animations later", kOwnMaps, "flips", "flips.tmx", 15, 2, 0, {}},
        TiledCase{"tile objects of an isometric map", kOwnMaps, "objects", "objects.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled desert", kTiledExamples, "desert", "desert.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled sewers with a half opaque layer", kTiledExamples, "sewers", "sewers.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled perspective walls with tile offsets", kTiledExamples, "perspective_walls", "perspective_walls.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled isometric grass and water", kTiledExamples, "isometric_grass_and_water", "isometric_grass_and_water.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled island animated", kTiledExamples, "rpg/island", "rpg/island.tmx", 20, 0, 0, {"Objects"}},
        TiledCase{"Tiled outside gzipped", kTiledExamples, "orthogonal-outside", "orthogonal-outside.tmx", 0, 0, 0, "Objects",
                  {"orthogonal-outside.tmx.gz"}},
        TiledCase{"Tiled automapped sewers", kTiledExamples, "sewer_automap/sewers", "sewer_automap/sewers.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 1", kTiledExamples, "sewer_automap/rule_001", "sewer_automap/rule_001.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 2", kTiledExamples, "sewer_automap/rule_002", "sewer_automap/rule_002.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 3", kTiledExamples, "sewer_automap/rule_003", "sewer_automap/rule_003.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 4", kTiledExamples, "sewer_automap/rule_004", "sewer_automap/rule_004.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 5", kTiledExamples, "sewer_automap/rule_005", "sewer_automap/rule_005.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 6 half opaque", kTiledExamples, "sewer_automap/rule_006", "sewer_automap/rule_006.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 7", kTiledExamples, "sewer_automap/rule_007", "sewer_automap/rule_007.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled automapping rule 8", kTiledExamples, "sewer_automap/rule_008", "sewer_automap/rule_008.tmx", 0, 0, 0, {"output_GroundEffects"}},
        TiledCase{"Tiled automapping rule 9", kTiledExamples, "sewer_automap/rule_009", "sewer_automap/rule_009.tmx", 0, 0, 0, {"output_GroundEffects"}},
        TiledCase{"Tiled Sticker Knight sandbox 2 of tile objects and templates", kTiledExamples,
                  "sticker-knight/map/sandbox2", "sticker-knight/map/sandbox2.tmx", 0, 0, 0, "",
                  {"sticker-knight/map/sandbox2.tmx.gz", "sticker-knight/map/objs.tsx.gz"}, true},
        TiledCase{"Tiled Sticker Knight sandbox of turned and stretched tile objects", kTiledExamples,
                  "sticker-knight/map/sandbox", "sticker-knight/map/sandbox.tmx", 0, 0, 0, "",
                  {"sticker-knight/map/sandbox.tmx.gz", "sticker-knight/map/objs.tsx.gz"}, true, true}),
    ByWhat());
}  // namespace

namespace {
// Map.Load of a map that cannot be used ends the game with the reason; one
// it can read past runs on with a warning.
struct BadMapCase {
  std::string what;
  std::string map;                           // the name loaded
  std::map<std::string, std::string> files;  // written into the game
  std::string out;                           // the whole standard output
  std::string err_part;                      // a part of standard error
  int frames = 0;                            // frames saved
};
void PrintTo(const BadMapCase& c, std::ostream* os) { *os << c.what; }

class BadMap : public testing::TestWithParam<BadMapCase> {};

TEST_P(BadMap, StopsOrWarnsWithItsReason) {
  const BadMapCase& c = GetParam();
  GameRunOptions options;
  options.files = c.files;
  options.files["resources/scenes/main.scene"] =
      R"({"actors": [{"name": "view", "components": {"1": {"type": "MapView", "map": ")" + c.map + R"("}}}]})";
  GameRun run = RunGame("maps_tiled", options);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, c.out);
  EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
  EXPECT_EQ(run.FrameCount(), c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, BadMap,
    testing::Values(
        BadMapCase{"missing map names the close ones", "flip", {}, "error: map flip is missing", "flips"},
        BadMapCase{"tileset outside resources", "escape",
                   {{"resources/maps/escape.tmj",
                     R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":8,"tileheight":8,"tilesets":[{"firstgid":1,"source":"../../../etc/t.tsj"}],"layers":[]})"}},
                   "error: map resources/maps/escape.tmj: the path \"../../../etc/t.tsj\" leads out of resources/\n", ""},
        BadMapCase{"missing tileset image", "noimage",
                   {{"resources/maps/noimage.tmx",
                     R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8"><tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="1" columns="1"><image source="gone.png" width="8" height="8"/></tileset><layer name="a" width="1" height="1"><data encoding="csv">1</data></layer></map>)"}},
                   "error: map resources/maps/noimage.tmx: its image resources/maps/gone.png is missing\n", ""},
        BadMapCase{"unknown tile ids warn and draw nothing", "unknown",
                   {{"resources/maps/unknown.tmx",
                     R"(<map orientation="orthogonal" width="2" height="1" tilewidth="8" tileheight="8"><tileset firstgid="1" source="marks.tsx"/><layer name="a" width="2" height="1"><data encoding="csv">1,99</data></layer></map>)"},
                    {"sdl_user_input.txt", "0;256\n"}},
                   "", "warning: map resources/maps/unknown.tmx: layer \"a\" has 1 tiles whose ids no tileset holds (the first is 99); they are left empty", 1},
        BadMapCase{"tile objects far away, huge or not numbers are drawn harmlessly", "far",
                   {{"resources/maps/far.tmx",
                     R"(<map orientation="orthogonal" width="1" height="1" tilewidth="8" tileheight="8"><tileset firstgid="1" source="marks.tsx"/><objectgroup name="o"><object id="1" gid="1" x="nan" y="8"/><object id="2" gid="1" x="0" y="1e30"/><object id="3" gid="1" x="-2e9" y="8" width="4e9" height="1e38"/><object id="4" gid="1" x="4" y="8" rotation="inf"/><object id="5" gid="1" x="4" y="8" rotation="1e30"/></objectgroup></map>)"},
                    {"sdl_user_input.txt", "0;256\n"}},
                   "", "", 1}),
    ByWhat());
}  // namespace

namespace {
// Tiled's examples in the orientations the engine does not draw stop the game
// with the reason, read from Tiled's own files.
struct UnsupportedCase {
  std::string what;
  std::string file;         // in Tiled's examples
  std::string orientation;  // as the file names it
  std::vector<std::string> gzipped = {};
};
void PrintTo(const UnsupportedCase& c, std::ostream* os) { *os << c.what; }

class TiledUnsupported : public testing::TestWithParam<UnsupportedCase> {};

TEST_P(TiledUnsupported, StopsWithUnsupportedOrientation) {
  const UnsupportedCase& c = GetParam();
  const fs::path scratch = fs::temp_directory_path() / ("troupe-tiled-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const fs::path maps = Unpacked(kTiledExamples, c.gzipped, scratch);
  ASSERT_TRUE(fs::exists(maps / c.file)) << "scripts/install-deps.sh installs tiled";
  GameRunOptions options;
  options.files["resources/scenes/main.scene"] =
      R"({"actors": [{"name": "view", "components": {"1": {"type": "MapView", "map": ")" +
      c.file.substr(0, c.file.size() - 4) + R"("}}}]})";
  options.prepare = [&maps](const fs::path& game) {
    fs::copy(maps, game / "resources" / "maps", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  const GameRun run = RunGame("maps_tiled", options);
  fs::remove_all(scratch);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "error: map resources/maps/" + c.file + ": unsupported orientation \"" + c.orientation +
                         "\": maps must be orthogonal or isometric\n");
  EXPECT_EQ(run.FrameCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, TiledUnsupported,
    testing::Values(UnsupportedCase{"hexagonal mini", "hexagonal-mini.tmx", "hexagonal"},
                    UnsupportedCase{"hexagonal 60x60x30", "test_hexagonal_tile_60x60x30.tmx", "hexagonal"},
                    UnsupportedCase{"staggered gzipped", "isometric_staggered_grass_and_water.tmx", "staggered",
                                    {"isometric_staggered_grass_and_water.tmx.gz"}}),
    ByWhat());
}  // namespace

namespace {
// A platformer built from a map: colliders from its tile layer (a floor of
// plain tiles, merged; a wall of tiles whose collision shape, drawn in Tiled's
// editor, is the right half of the tile) and a player spawned from its object
// layer, walked right into the wall and made to jump.
//
// The positions come from the map's geometry (32-pixel tiles, 100 pixels a
// unit): the floor's top is row 6, y = 1.92; the wall's face is column 10 plus
// half a tile, x = 3.36; the player is a 0.24 box whose object places its
// centre at (0.52 + 0.12, 1.00 + 0.12). At rest on the floor its centre is at
// 1.92 - 0.12 = 1.80, against the wall at 3.36 - 0.12 = 3.24, each less the
// physics library's contact gap (under 0.02), so both print with one decimal
// as 1.8 and 3.2. It walks from frame 70 at 2.5 units a second (the object's
// property), so it reaches the wall by frame 70 + 2.6 / 2.5 * 60 < 133, and
// stops walking at 165. Its jump at frame 170 sets its speed to -4; the ten
// steps of 1/60 s before frame 180 (velocity then position, as the library
// steps) raise it by (40 - 9.8 / 60 * 55) / 60 = 0.517, to y 1.3; it lands again
// after 2 * 4 / 9.8 s, 49 frames, well before frame 240.
//
// The colliders take the Rigidbody rules: the script puts them on the layer
// "ground", so a ray for that layer meets the floor's top at 1.92 and a ray for
// "default" meets nothing.
TEST(MapPlatformer, WalksOnCollidersAndSpawnsFromObjects) {
  GameRunOptions options;
  options.replay = "70;768,79\n165;769,79\n170;768,82\n172;769,82\n241;256\n";
  const GameRun run = RunGame("maps_platformer", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "colliders ground static at 0.0, 0.0\n"
            // An empty layer gives a body without collider, not the default box.
            "decor collides false\n"
            // The Cat objects have no template; the path has no class.
            "spawned player from hero\n"
            "resources/component_types/Level.lua:20: bad argument #1 to 'SpawnObjects' (no layer \"spawn\" in map "
            "level (no layer is named \"spawn\"; did you mean \"spawns\"?))\n"
            "resources/component_types/Level.lua:21: bad argument #1 to 'BuildColliders' (\"spawns\" is not a tile "
            "layer)\n"
            // Tiled's float, string, int and colour properties, by their types.
            "hero speed 2.5 lives 3 (integer) tint #ff00ff00\n"
            "frame 60: x 0.6 y 1.8\n"
            // A ray down from the player meets the floor's top, on the colliders' layer only.
            "ray hits ground at 1.92; nil on default\n"
            "frame 160: x 3.2 y 1.8\n"
            "frame 180: x 3.2 y 1.3\n"
            "frame 240: x 3.2 y 1.8\n");
  // One warning per class without a template, and one for a key the template lacks.
  const std::string no_template =
      "warning: map resources/maps/level.tmj: object 2: no template is named \"Cat\"; the existing ones are "
      "\"Player\" (objects of class Cat are skipped)\n";
  EXPECT_NE(run.err.find(no_template), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Cat", run.err.find(no_template) + no_template.size()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("warning: map resources/maps/level.tmj: object 1: no component of template Player is "
                         "named \"bdy\"; did you mean \"body\"? (property bdy.friction is skipped)\n"),
            std::string::npos)
      << run.err;
}
}  // namespace

namespace {
// A property a native component cannot take stops the game, as a scene
// file's override does, naming the map, the object and the component.
TEST(MapPlatformer, OverrideANativeComponentRefusesStopsTheGame) {
  const std::filesystem::path map = std::filesystem::path(TROUPE_GAMES_DIR) / "maps_platformer/resources/maps/level.tmj";
  std::string text = Slurp(map);
  const size_t at = text.find("bdy.friction");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "body.foo");
  GameRunOptions options;
  options.files["resources/maps/level.tmj"] = text;
  const GameRun run = RunGame("maps_platformer", options);
  EXPECT_EQ(run.exit_code, 0);
  const std::string error =
      "error: map resources/maps/level.tmj, object 1, component \"body\" cannot take foo: ";
  EXPECT_EQ(run.out.substr(0, run.out.find('\n') + 1), "colliders ground static at 0.0, 0.0\n");
  EXPECT_NE(run.out.find(error), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("spawned"), std::string::npos) << run.out;
}
}  // namespace

namespace {
// The second example game runs clean under recorded play (walking over the
// hill, jumping), and its player, spawned from the map's object at
// (64, 280) + 12, has landed on the floor by frame 25: the camera shows the
// map one pixel for a pixel from the window's corner, and the floor's top is
// row 10 of 32-pixel tiles, so the 24-pixel player image spans rows 296 to 320
// (a pixel or two higher by the contact gap) and columns 64 to 88, above the grass.
TEST(PlatformerExample, LandsItsPlayerAndPlaysClean) {
  GameRunOptions options;
  options.replay = "30;768,79\n100;768,82\n103;769,82\n160;768,82\n163;769,82\n220;769,79\n240;256\n";
  const GameRun run = RunGame("../../examples/platformer", options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  const Bitmap landed = LoadFrame(run, 25);
  EXPECT_EQ(landed.At(76, 314), (Rgb{240, 140, 40}));
  EXPECT_EQ(landed.At(76, 323), (Rgb{92, 170, 72}));
  EXPECT_EQ(landed.At(76, 290), (Rgb{110, 170, 220}));
}
}  // namespace
