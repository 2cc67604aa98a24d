// Maps drawn by the engine against the same maps drawn by Tiled's own
// renderer, tmxrasterizer: the window shows the whole map at one image pixel
// per pixel, over black, and the frame must match tmxrasterizer's picture
// composited over black. Where layers are blended (opacity) the two
// renderers round differently: a channel may differ by kBlendTolerance.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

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

struct TiledCase {
  std::string what;
  fs::path maps;                    // the folder copied to resources/maps
  std::string map;                  // its name, without extension
  std::string file;                 // the file tmxrasterizer renders, from `maps`
  int frame = 0;                    // the frame compared: animations at frame / 60 s
  // Where the map's corner lies in Tiled's picture, in pixels: Tiled widens
  // the picture by the layer offsets that lead out of the map.
  int left = 0, top = 0;
  std::vector<std::string> hidden;  // object layers, which only Tiled draws
};

void PrintTo(const TiledCase& c, std::ostream* os) { *os << c.what; }

// tmxrasterizer's picture of `c`, composited over black.
Bitmap TiledPicture(const TiledCase& c, const fs::path& scratch) {
  const fs::path png = scratch / "tiled.png";
  std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --no-smoothing --advance-animations " +
                        std::to_string(c.frame * 1000 / 60);
  for (const std::string& layer : c.hidden) command += " --hide-layer '" + layer + "'";
  command += " '" + (c.maps / c.file).string() + "' '" + png.string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("tmxrasterizer failed: " + command);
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

class TiledRenderer : public testing::TestWithParam<TiledCase> {};

TEST_P(TiledRenderer, EngineDrawsTheMapAsTiledDoes) {
  const TiledCase& c = GetParam();
  ASSERT_TRUE(fs::exists(c.maps / c.file)) << "scripts/install-deps.sh installs tiled";
  const fs::path scratch = fs::temp_directory_path() / ("troupe-tiled-" + std::to_string(::getpid()));
  fs::create_directories(scratch);
  const Bitmap expected = TiledPicture(c, scratch);
  fs::remove_all(scratch);

  GameRunOptions options;
  options.replay = std::to_string(c.frame) + ";256\n";
  const std::string width = std::to_string(expected.width), height = std::to_string(expected.height);
  options.files["resources/rendering.config"] = "{\"x_resolution\": " + width + ", \"y_resolution\": " + height +
                                                ", \"clear_color_r\": 0, \"clear_color_g\": 0, \"clear_color_b\": 0}";
  options.files["resources/scenes/main.scene"] =
      "{\"actors\": [{\"name\": \"view\", \"components\": {\"1\": {\"type\": \"MapView\", \"map\": \"" + c.map +
      "\", \"width\": " + width + ", \"height\": " + height +
      ", \"x\": " + std::to_string(c.left) + ", \"y\": " + std::to_string(c.top) + "}}}]}";
  const fs::path maps = c.maps;
  options.prepare = [maps](const fs::path& game) {
    fs::copy(maps, game / "resources" / "maps", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  };
  GameRun run = RunGame("maps_tiled", options);
  ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "");
  const Bitmap frame = LoadFrame(run, c.frame);
  ASSERT_EQ(frame.width, expected.width);
  ASSERT_EQ(frame.height, expected.height);
  int differing = 0, beyond_tolerance = 0, largest = 0;
  int first_x = -1, first_y = -1;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      const Rgb a = frame.At(x, y), b = expected.At(x, y);
      const int diff = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      if (diff == 0) continue;
      ++differing;
      largest = std::max(largest, diff);
      if (diff > kBlendTolerance) {
        if (beyond_tolerance++ == 0) {
          first_x = x;
          first_y = y;
        }
      }
    }
  }
  EXPECT_EQ(beyond_tolerance, 0) << differing << " pixels differ, " << beyond_tolerance
                                 << " beyond the tolerance (the largest difference is " << largest << "); the first at (" << first_x << ", " << first_y
                                 << "): engine " << (first_x >= 0 ? frame.At(first_x, first_y) : Rgb{})
                                 << ", Tiled " << (first_x >= 0 ? expected.At(first_x, first_y) : Rgb{});
}

INSTANTIATE_TEST_SUITE_P(
    Maps, TiledRenderer,
    testing::Values(
        TiledCase{"flips animations opacity offsets and groups", kOwnMaps, "flips", "flips.tmx", 6, 2, 0, {}},
        TiledCase{"flips animations later", kOwnMaps, "flips", "flips.tmx", 15, 2, 0, {}},
        TiledCase{"Tiled desert", kTiledExamples, "desert", "desert.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled sewers with a half opaque layer", kTiledExamples, "sewers", "sewers.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled perspective walls with tile offsets", kTiledExamples, "perspective_walls", "perspective_walls.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled isometric grass and water", kTiledExamples, "isometric_grass_and_water", "isometric_grass_and_water.tmx", 0, 0, 0, {}},
        TiledCase{"Tiled island animated", kTiledExamples, "rpg/island", "rpg/island.tmx", 20, 0, 0, {"Objects"}}),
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
                   "", "warning: map resources/maps/unknown.tmx: layer \"a\" has 1 tiles whose ids no tileset holds (the first is 99); they are left empty", 1}),
    ByWhat());
}  // namespace
