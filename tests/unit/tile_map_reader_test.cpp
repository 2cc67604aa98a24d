// Reading Tiled maps: the two forms and every layer data encoding give the
// same map; bad maps are refused with a clear reason and bounded memory.
// Encoded payloads were made with Python's base64, zlib and gzip modules; the
// example maps are Tiled's own, converted to JSON by Tiled.
#include <gtest/gtest.h>
#include <sodium.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "render/image_header.h"
#include "tilemap/tile_map_reader.h"

namespace {
using Files = std::map<std::string, std::string>;

// Runs ReadTileMap over an in-memory file set: each path the reader asks for is looked up exactly
// as given, so keys must be the resolved paths under resources/. A path that is absent yields
// nullopt, which the reader reports as a missing file. The image-size lookup here never knows any
// image, so these tests pass only where the reader can do without image sizes or takes them from
// the tileset itself.
MapReadResult Read(const std::string& path, const Files& files) {
  // The lookup captures the map by reference, so the file set has to outlive the ReadTileMap call.
  // It returns a string holding the file's text.
  return ReadTileMap(path, [&](const std::string& wanted) -> std::optional<std::string> {
    const auto it = files.find(wanted);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }, [](const std::string&) { return std::nullopt; });
}

// An external XML tileset with 8 tiles in 4 columns. Tile 1 carries a class, one bool property and
// one collision rectangle, and tile 2 carries a two-frame animation. kTsj holds the same data in
// JSON, so a map naming either file must produce equal Tileset values.
const char* kTsx = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" name="ground" tilewidth="16" tileheight="16" tilecount="8" columns="4">
 <image source="../images/ground.png" width="64" height="32"/>
 <tile id="1" type="wall"><properties><property name="solid" type="bool" value="true"/></properties>
  <objectgroup><object id="1" x="0" y="8" width="16" height="8"/></objectgroup></tile>
 <tile id="2"><animation><frame tileid="2" duration="100"/><frame tileid="3" duration="250"/></animation></tile>
</tileset>
)";

// The JSON twin of kTsx. The parameterised test reads both forms against one set of expectations,
// so a change to one must be mirrored in the other.
const char* kTsj = R"({"name":"ground","tilewidth":16,"tileheight":16,"tilecount":8,"columns":4,
 "image":"../images/ground.png","imagewidth":64,"imageheight":32,
 "tiles":[{"id":1,"type":"wall","properties":[{"name":"solid","type":"bool","value":true}],
   "objectgroup":{"objects":[{"id":1,"x":0,"y":8,"width":16,"height":8}]}},
  {"id":2,"animation":[{"tileid":2,"duration":100},{"tileid":3,"duration":250}]}]})";

// Six cells, 3 x 2: plain, each flip alone, empty, all three flips.
const uint32_t kCells[] = {1, 2147483650u, 1073741827u, 536870916u, 0, 3758096385u};
// Rows are split by a trailing comma and a newline, as Tiled writes them. The reader must accept
// both and still count six cells.
const char* kCsv = "1,2147483650,1073741827,\n536870916,0,3758096385";
// Together with kZlib and kGzip, this is the same six cells as kCells in other encodings. The
// encoding test expects each to decode to exactly kCells, so any edit here must keep that
// equality.
const char* kBase64 = "AQAAAAIAAIADAABABAAAIAAAAAABAADg";
const char* kZlib = "eJxjZGBgYGJgaGBmYHBgYWBQAHIZGBkYHgAADnwBzA==";
const char* kGzip = "H4sIAAAAAAACA2NkYGBgYmBoYGZgcGBhYFAAchkYGRgeAAD7C6JfGAAAAA==";

// Builds a 3 x 2 orthogonal map that names ground.tsx and holds one tile layer. data_attributes is
// pasted inside the <data> tag and data between its tags. extra lands between the tileset and the
// layer, so it must be whole XML elements. ground.tsx resolves against the map's folder to
// resources/maps/ground.tsx, the key WithTilesets supplies.
std::string TmxMap(const std::string& data_attributes, const std::string& data, const std::string& extra = "") {
  return R"(<?xml version="1.0"?><map version="1.8" orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16" infinite="0">
 <tileset firstgid="1" source="ground.tsx"/>)" + extra + R"(
 <layer id="1" name="ground" width="3" height="2"><data )" + data_attributes + ">" + data + R"(</data></layer>
</map>)";
}

// JSON counterpart of TmxMap. data_members is spliced into the layer object after its width and
// height, so it must start with a member and not a comma. extra is placed right before "layers",
// so it has to end with a comma to keep the JSON valid.
std::string TmjMap(const std::string& data_members, const std::string& extra = "") {
  return R"({"orientation":"orthogonal","width":3,"height":2,"tilewidth":16,"tileheight":16,"infinite":false,
 "tilesets":[{"firstgid":1,"source":"ground.tsj"}],)" + extra + R"("layers":[{"id":1,"name":"ground","type":"tilelayer","width":3,"height":2,)" +
         data_members + "}]}";
}

// Takes the file set by value and adds both tileset forms beside the maps. Any map under
// resources/maps/ can then name either one; an existing entry with the same path is overwritten.
Files WithTilesets(Files files) {
  files["resources/maps/ground.tsx"] = kTsx;
  files["resources/maps/ground.tsj"] = kTsj;
  return files;
}

// One way of writing the same map: a label for the test name, the path whose extension picks the
// reader's format, and the file's full text.
struct EncodingCase {
  const char* name;
  std::string path;
  std::string text;
};

// Lets gtest print only the case's label in failure output, instead of the whole map text.
void PrintTo(const EncodingCase& c, std::ostream* os) { *os << c.name; }

class MapEncodings : public testing::TestWithParam<EncodingCase> {};

TEST_P(MapEncodings, GiveTheSameCellsTilesetsAndTileInfo) {
  const EncodingCase& c = GetParam();
  // The map file is added to the tileset files, so the reader finds the map and its tileset in one
  // lookup set.
  const MapReadResult result = Read(c.path, WithTilesets({{c.path, c.text}}));
  ASSERT_EQ(result.error, "");
  // An encoding that decodes correctly must not leave warnings, such as ids with no tileset behind
  // them.
  EXPECT_TRUE(result.warnings.empty());
  const TileMap& map = result.map;
  EXPECT_EQ(map.width, 3);
  EXPECT_EQ(map.height, 2);
  ASSERT_EQ(map.layers.size(), 1u);
  EXPECT_EQ(map.layers[0].name, "ground");
  EXPECT_EQ(map.layers[0].cells, std::vector<uint32_t>(std::begin(kCells), std::end(kCells)));
  ASSERT_EQ(map.tilesets.size(), 1u);
  const Tileset& tileset = map.tilesets[0];
  // The tileset names ../images/ground.png. Resolved from the tileset's folder resources/maps/, it
  // becomes resources/images/ground.png.
  EXPECT_EQ(tileset.image, "resources/images/ground.png");
  EXPECT_EQ(tileset.tile_count, 8);
  EXPECT_EQ(tileset.columns, 4);
  const TileInfo* wall = FindTileInfo(tileset, 1);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->class_name, "wall");
  ASSERT_EQ(wall->properties.size(), 1u);
  EXPECT_EQ(wall->properties[0].kind, PropertyKind::Bool);
  // A bool property is stored in the numeric field, with true read as 1.
  EXPECT_EQ(wall->properties[0].number, 1);
  ASSERT_EQ(wall->collision.size(), 1u);
  // Only y and height are checked: the collision rectangle from the tileset starts 8 pixels down
  // and is 8 tall.
  EXPECT_EQ(wall->collision[0].y, 8);
  EXPECT_EQ(wall->collision[0].height, 8);
  const TileInfo* animated = FindTileInfo(tileset, 2);
  ASSERT_NE(animated, nullptr);
  ASSERT_EQ(animated->animation.size(), 2u);
  EXPECT_EQ(animated->animation[1].tile_id, 3u);
  EXPECT_EQ(animated->animation[1].duration_ms, 250);
}

// The last argument names each instance after its case label, so labels must be unique and hold
// only letters, digits and underscores. tmj_base64 uses a .json path, so that extension must also
// select the JSON reader.
INSTANTIATE_TEST_SUITE_P(
    TileMapReader, MapEncodings,
    testing::Values(
        EncodingCase{"tmx_csv", "resources/maps/m.tmx", TmxMap(R"(encoding="csv")", kCsv)},
        EncodingCase{"tmx_base64", "resources/maps/m.tmx", TmxMap(R"(encoding="base64")", kBase64)},
        // Tiled puts TMX data on a line of its own, indented.
        EncodingCase{"tmx_base64_between_blanks", "resources/maps/m.tmx",
                     TmxMap(R"(encoding="base64")", std::string("\n   ") + kBase64 + "\n  ")},
        EncodingCase{"tmx_zlib", "resources/maps/m.tmx", TmxMap(R"(encoding="base64" compression="zlib")", kZlib)},
        EncodingCase{"tmx_gzip", "resources/maps/m.tmx", TmxMap(R"(encoding="base64" compression="gzip")", kGzip)},
        EncodingCase{"tmx_xml_tiles", "resources/maps/m.tmx",
                     TmxMap("", R"(<tile gid="1"/><tile gid="2147483650"/><tile gid="1073741827"/><tile gid="536870916"/><tile/><tile gid="3758096385"/>)")},
        EncodingCase{"tmj_array", "resources/maps/m.tmj", TmjMap(R"("data":[1,2147483650,1073741827,536870916,0,3758096385])")},
        EncodingCase{"tmj_base64", "resources/maps/m.json", TmjMap(std::string(R"("encoding":"base64","data":")") + kBase64 + "\"")},
        EncodingCase{"tmj_zlib", "resources/maps/m.tmj",
                     TmjMap(std::string(R"("encoding":"base64","compression":"zlib","data":")") + kZlib + "\"")},
        EncodingCase{"tmj_gzip", "resources/maps/m.tmj",
                     TmjMap(std::string(R"("encoding":"base64","compression":"gzip","data":")") + kGzip + "\"")},
        // A JSON map may name an XML tileset, and the other way round.
        EncodingCase{"tmj_with_tsx", "resources/maps/m.tmj",
                     std::string(R"({"orientation":"orthogonal","width":3,"height":2,"tilewidth":16,"tileheight":16,
 "tilesets":[{"firstgid":1,"source":"ground.tsx"}],"layers":[{"name":"ground","type":"tilelayer","width":3,"height":2,"data":[1,2147483650,1073741827,536870916,0,3758096385]}]})")}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

// Produces base64 text of zlib data that expands to zero_bytes zero bytes. compressBound sizes the
// buffer for the worst case, and the resize trims it to the length compress2 wrote. For 64 << 20,
// that is 67108864 bytes, the text stays small while the expansion is far larger than a 3 x 2
// layer needs.
std::string Zlib(size_t zero_bytes) {
  std::string raw(zero_bytes, '\0');
  uLongf size = compressBound(raw.size());
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  packed.resize(size);
  // sodium_base64_ENCODED_LEN counts room for a terminating NUL, so the string starts one byte
  // longer than the encoded text.
  std::string text(sodium_base64_ENCODED_LEN(packed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(packed.data()), packed.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();  // its terminating NUL
  return text;
}

// A map the reader must refuse. error needs only to appear somewhere in the reader's message, so
// wording around it may change.
struct BadMapCase {
  const char* name;
  std::string path;
  std::string text;
  std::string error;  // a part of the message
};

void PrintTo(const BadMapCase& c, std::ostream* os) { *os << c.name; }

class BadMaps : public testing::TestWithParam<BadMapCase> {};

TEST_P(BadMaps, AreRefusedWithTheirReason) {
  const BadMapCase& c = GetParam();
  const MapReadResult result = Read(c.path, WithTilesets({{c.path, c.text}}));
  // The whole message is printed on failure, so a changed wording shows at once.
  EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
  // A refused map must not hand back any partly read layers.
  EXPECT_TRUE(result.map.layers.empty());
}

// In missing_tileset, TmxMap is built twice: once to copy and once to find where "ground.tsx" (10
// characters) begins. The message must then carry the resolved path. long_csv has a different
// message from short_csv, so the reader stops counting at the layer's 6 cells rather than
// reporting the full 7. zlib_one_beyond expects output past six cells to be refused even by one
// cell.
INSTANTIATE_TEST_SUITE_P(
    TileMapReader, BadMaps,
    testing::Values(
        BadMapCase{"missing_tileset", "resources/maps/m.tmx",
                   std::string(TmxMap(R"(encoding="csv")", kCsv)).replace(TmxMap(R"(encoding="csv")", kCsv).find("ground.tsx"), 10, "gone.tsx"),
                   "its tileset resources/maps/gone.tsx is missing"},
        BadMapCase{"short_csv", "resources/maps/m.tmx", TmxMap(R"(encoding="csv")", "1,2,3"),
                   "tile data holds 3 tiles where the layer has 6"},
        BadMapCase{"long_csv", "resources/maps/m.tmx", TmxMap(R"(encoding="csv")", "1,1,1,1,1,1,1"),
                   "more tiles than the layer has (6)"},
        BadMapCase{"short_array", "resources/maps/m.tmj", TmjMap(R"("data":[1,2])"),
                   "tile data holds 2 tiles where the layer has 6"},
        BadMapCase{"short_zlib", "resources/maps/m.tmx",
                   TmxMap(R"(encoding="base64" compression="zlib")", "eJxjZGBgYGJgaGBmYHBgYWBQAHIZAAnsAOs="),
                   "tile data holds 5 tiles where the layer has 6"},
        BadMapCase{"zlib_one_beyond", "resources/maps/m.tmx",
                   TmxMap(R"(encoding="base64" compression="zlib")", "eJxjZGBgYGJgaGBmYHBgYWBQAHIZGBkYHgAxAwAVsAHN"),
                   "compressed tile data expands beyond the layer's 6 tiles"},
        BadMapCase{"zlib_bomb", "resources/maps/m.tmx", TmxMap(R"(encoding="base64" compression="zlib")", Zlib(64 << 20)),
                   "compressed tile data expands beyond the layer's 6 tiles"},
        BadMapCase{"damaged_zlib", "resources/maps/m.tmx", TmxMap(R"(encoding="base64" compression="zlib")", "eJxjAAAA"),
                   "zlib tile data is damaged or cut short"},
        BadMapCase{"zstd", "resources/maps/m.tmj", TmjMap(R"("encoding":"base64","compression":"zstd","data":"KLUv")"),
                   "zstd-compressed tile data is not supported: save the map with zlib, gzip or no compression"},
        BadMapCase{"not_base64", "resources/maps/m.tmx", TmxMap(R"(encoding="base64")", "AQ*A"), "not valid base64"},
        BadMapCase{"base64_after_padding", "resources/maps/m.tmx",
                   TmxMap(R"(encoding="base64" compression="zlib")", std::string(kZlib) + "AAAA"), "not valid base64"},
        BadMapCase{"base64_without_padding", "resources/maps/m.tmx",
                   TmxMap(R"(encoding="base64" compression="zlib")", std::string(kZlib).substr(0, std::string(kZlib).size() - 2)),
                   "not valid base64"},
        BadMapCase{"base64_with_nul", "resources/maps/m.tmj",
                   TmjMap(R"("encoding":"base64","data":"AQAA\u0000AAIAAIADAABABAAAIAAAAAABAADg")"),
                   "not valid base64"},
        BadMapCase{"huge_layer", "resources/maps/m.tmx",
                   std::string(R"(<map orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16"><layer name="a" width="100000" height="100000"><data encoding="csv">1</data></layer></map>)"),
                   "the map is too large: its tile layers may hold at most 33554432 tiles in all"},
        BadMapCase{"huge_chunks", "resources/maps/m.tmj",
                   R"({"orientation":"orthogonal","width":0,"height":0,"tilewidth":16,"tileheight":16,"infinite":true,
 "layers":[{"name":"a","type":"tilelayer","chunks":[{"x":-1000000,"y":0,"width":1,"height":1,"data":[0]},{"x":1000000,"y":1000000,"width":1,"height":1,"data":[0]}]}]})",
                   "the map is too large"},
        BadMapCase{"tileset_outside_resources", "resources/maps/m.tmx",
                   std::string(R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16"><tileset firstgid="1" source="../../secret.tsx"/></map>)"),
                   "the path \"../../secret.tsx\" leads out of resources/"},
        BadMapCase{"absolute_image", "resources/maps/m.tmj",
                   R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":16,"tileheight":16,"layers":[{"name":"sky","type":"imagelayer","image":"/etc/passwd"}]})",
                   "the path \"/etc/passwd\" must be relative to the file that names it"},
        BadMapCase{"staggered", "resources/maps/m.tmx",
                   R"(<map orientation="staggered" width="1" height="1" tilewidth="16" tileheight="16"/>)",
                   "unsupported orientation \"staggered\": maps must be orthogonal or isometric"},
        BadMapCase{"hexagonal", "resources/maps/m.tmj",
                   R"({"orientation":"hexagonal","width":1,"height":1,"tilewidth":16,"tileheight":16})",
                   "unsupported orientation \"hexagonal\""},
        BadMapCase{"unknown_object_alignment", "resources/maps/m.tmj",
                   R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":16,"tileheight":16,"tilesets":[{"firstgid":1,"name":"t","tilewidth":16,"tileheight":16,"tilecount":1,"columns":1,"image":"t.png","imagewidth":16,"imageheight":16,"objectalignment":"middle"}]})",
                   "unknown object alignment \"middle\""},
        BadMapCase{"bad_xml", "resources/maps/m.tmx", "<map><layer></map>", "not valid XML"},
        BadMapCase{"bad_json", "resources/maps/m.tmj", "{\"width\":", "not valid JSON"},
        BadMapCase{"wrong_type", "resources/maps/m.tmj", R"({"orientation":"orthogonal","width":"3"})", "\"width\" must be an integer"},
        BadMapCase{"deep_groups", "resources/maps/m.tmx",
                   R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">)" +
                       [] { std::string s; for (int i = 0; i < 70; ++i) s += "<group>"; for (int i = 0; i < 70; ++i) s += "</group>"; return s; }() + "</map>",
                   "group layers nest deeper than 64"}),
    [](const testing::TestParamInfo<BadMapCase>& info) { return std::string(info.param.name); });

TEST(TileMapReader, IdsNoTilesetHoldsAreEmptiedWithAWarning) {
  // The ground tileset starts at id 1 and holds 8 tiles, so 9 is unknown. 2147483657 is 9 with a
  // flip flag, so it counts as the second unknown cell. The flags are stripped before the lookup,
  // and the whole cell, flags included, becomes 0.
  const MapReadResult result = Read("resources/maps/m.tmx", WithTilesets({{"resources/maps/m.tmx", TmxMap(R"(encoding="csv")", "1,9,0,2,2147483657,1")}}));
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.map.layers[0].cells, (std::vector<uint32_t>{1, 0, 0, 2, 0, 1}));
  ASSERT_EQ(result.warnings.size(), 1u);
  // All unknown ids in a layer give one warning, with their count and the first one met.
  EXPECT_EQ(result.warnings[0], "layer \"ground\" has 2 tiles whose ids no tileset holds (the first is 9); they are left empty");
}

// Groups pass their settings to their layers as Tiled draws them.
TEST(TileMapReader, GroupsComposeWithTheirLayers) {
  // The outer group halves opacity, shifts by (10, -4), tints #ff8000 and halves parallax x. The
  // inner group adds 1 to x. Layer a then has opacity 0.5 x 0.5 = 0.25, offset (10 + 1, -4 + 2) =
  // (11, -2) and parallax x 0.25 and y 2. Its tint #80ffffff (alpha first) times #ff8000 gives r
  // 255, g 128, b 0, a 128.
  const char* map = R"({"orientation":"isometric","width":1,"height":1,"tilewidth":32,"tileheight":16,
 "layers":[{"type":"group","name":"g","opacity":0.5,"offsetx":10,"offsety":-4,"tintcolor":"#ff8000","parallaxx":0.5,
   "layers":[{"type":"group","name":"inner","visible":true,"offsetx":1,
     "layers":[{"type":"tilelayer","name":"a","width":1,"height":1,"data":[0],"opacity":0.5,"offsety":2,"tintcolor":"#80ffffff","parallaxx":0.5,"parallaxy":2}]},
    {"type":"objectgroup","name":"hidden","visible":false,"objects":[{"id":3,"name":"door","type":"Door","x":4,"y":5,"polygon":[{"x":0,"y":0},{"x":3,"y":4}],
      "properties":[{"name":"Door.to","type":"string","value":"cellar"},{"name":"n","type":"int","value":7}]}]}]},
  {"type":"imagelayer","name":"sky","image":"../images/sky.png","repeatx":true}]})";
  const MapReadResult result = Read("resources/maps/m.tmj", {{"resources/maps/m.tmj", map}});
  ASSERT_EQ(result.error, "");
  EXPECT_EQ(result.map.orientation, MapOrientation::Isometric);
  // Groups themselves are not returned. Only their leaf layers remain, in file order: a, hidden,
  // then sky.
  ASSERT_EQ(result.map.layers.size(), 3u);
  const MapLayer& a = result.map.layers[0];
  EXPECT_EQ(a.name, "a");
  EXPECT_FLOAT_EQ(a.opacity, 0.25f);
  EXPECT_FLOAT_EQ(a.offset_x, 11);
  EXPECT_FLOAT_EQ(a.offset_y, -2);
  EXPECT_FLOAT_EQ(a.parallax_x, 0.25f);
  EXPECT_FLOAT_EQ(a.parallax_y, 2);
  EXPECT_EQ(a.tint.r, 255);
  EXPECT_EQ(a.tint.g, 128);
  EXPECT_EQ(a.tint.b, 0);
  EXPECT_EQ(a.tint.a, 128);
  const MapLayer& hidden = result.map.layers[1];
  EXPECT_FALSE(hidden.visible);
  ASSERT_EQ(hidden.objects.size(), 1u);
  const MapObject& door = hidden.objects[0];
  // The JSON "type" member of an object is read into class_name.
  EXPECT_EQ(door.class_name, "Door");
  EXPECT_EQ(door.shape, ObjectShape::Polygon);
  ASSERT_EQ(door.points.size(), 2u);
  EXPECT_EQ(door.points[1].y, 4);
  ASSERT_EQ(door.properties.size(), 2u);
  EXPECT_EQ(door.properties[0].text, "cellar");
  EXPECT_EQ(door.properties[1].number, 7);
  // An image layer's path is resolved from the map's folder, as a tileset's is.
  EXPECT_EQ(result.map.layers[2].image, "resources/images/sky.png");
  EXPECT_TRUE(result.map.layers[2].repeat_x);
}

// Chunks of an infinite map become one grid from the top-left chunk.
TEST(TileMapReader, InfiniteMapChunksJoinIntoOneGrid) {
  // The chunks cover x -2..-1 at y -1, and x 0 at y 1..2. Their bounding box starts at (-2, -1)
  // and is 3 wide, 4 tall, regardless of the map's stated 2 x 2. Row by row the cells are [1,2,0],
  // [0,0,0], [0,0,3], [0,0,4]. The second chunk's CSV spans a line break.
  const char* map = R"(<map orientation="orthogonal" width="2" height="2" tilewidth="16" tileheight="16" infinite="1">
 <tileset firstgid="1" source="ground.tsx"/>
 <layer name="a" width="2" height="2"><data encoding="csv">
  <chunk x="-2" y="-1" width="2" height="1">1,2</chunk>
  <chunk x="0" y="1" width="1" height="2">3,
4</chunk></data></layer></map>)";
  const MapReadResult result = Read("resources/maps/m.tmx", WithTilesets({{"resources/maps/m.tmx", map}}));
  ASSERT_EQ(result.error, "");
  const MapLayer& layer = result.map.layers[0];
  EXPECT_EQ(layer.origin_x, -2);
  EXPECT_EQ(layer.origin_y, -1);
  EXPECT_EQ(layer.width, 3);
  EXPECT_EQ(layer.height, 4);
  // Cells not covered by any chunk stay 0, that is, empty.
  EXPECT_EQ(layer.cells, (std::vector<uint32_t>{1, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 4}));
}

// The tile objects an object layer draws: the visible ones, by y, or in the
// file's order when its draw order is "index"; and the tileset's alignment.
struct TileObjectsCase {
  const char* name;
  std::string path;
  std::string text;
};
void PrintTo(const TileObjectsCase& c, std::ostream* os) { *os << c.name; }

class TileObjects : public testing::TestWithParam<TileObjectsCase> {};

// Both cases hold the same two object layers and two tilesets, one external and one inline, so the
// TMX and JSON readers must agree.
TEST_P(TileObjects, AreListedInDrawingOrder) {
  const TileObjectsCase& c = GetParam();
  const MapReadResult result = Read(c.path, WithTilesets({{c.path, c.text}}));
  ASSERT_EQ(result.error, "");
  ASSERT_EQ(result.map.layers.size(), 2u);
  // Tiles at y 30 and 10, a rectangle, a hidden tile, a tile at y 20.
  EXPECT_EQ(result.map.layers[0].tile_objects, (std::vector<uint32_t>{1, 4, 0}));
  // With draworder "index", the same objects stay in file order: {0, 1, 4}.
  EXPECT_EQ(result.map.layers[1].tile_objects, (std::vector<uint32_t>{0, 1, 4}));
  // A tileset that names no alignment keeps Unspecified rather than a default picked by the
  // reader.
  EXPECT_EQ(result.map.tilesets[0].object_alignment, ObjectAlignment::Unspecified);
  EXPECT_EQ(result.map.tilesets[1].object_alignment, ObjectAlignment::TopLeft);
}

INSTANTIATE_TEST_SUITE_P(
    TileMapReader, TileObjects,
    testing::Values(
        TileObjectsCase{"tmx", "resources/maps/m.tmx", R"(<map orientation="orthogonal" width="1" height="1" tilewidth="16" tileheight="16">
 <tileset firstgid="1" source="ground.tsx"/>
 <tileset firstgid="9" name="top" tilewidth="16" tileheight="16" tilecount="1" columns="1" objectalignment="topleft"><image source="t.png" width="16" height="16"/></tileset>
 <objectgroup name="by y"><object id="1" gid="1" y="30"/><object id="2" gid="2" y="10"/><object id="3" y="0"/><object id="4" gid="1" y="5" visible="0"/><object id="5" gid="9" y="20"/></objectgroup>
 <objectgroup name="in order" draworder="index"><object id="6" gid="1" y="30"/><object id="7" gid="2" y="10"/><object id="8" y="0"/><object id="9" gid="1" y="5" visible="0"/><object id="10" gid="9" y="20"/></objectgroup>
</map>)"},
        TileObjectsCase{"tmj", "resources/maps/m.tmj", R"({"orientation":"orthogonal","width":1,"height":1,"tilewidth":16,"tileheight":16,
 "tilesets":[{"firstgid":1,"source":"ground.tsj"},{"firstgid":9,"name":"top","tilewidth":16,"tileheight":16,"tilecount":1,"columns":1,"image":"t.png","imagewidth":16,"imageheight":16,"objectalignment":"topleft"}],
 "layers":[{"name":"by y","type":"objectgroup","draworder":"topdown","objects":[{"id":1,"gid":1,"y":30},{"id":2,"gid":2,"y":10},{"id":3,"y":0},{"id":4,"gid":1,"y":5,"visible":false},{"id":5,"gid":9,"y":20}]},
  {"name":"in order","type":"objectgroup","draworder":"index","objects":[{"id":6,"gid":1,"y":30},{"id":7,"gid":2,"y":10},{"id":8,"y":0},{"id":9,"gid":1,"y":5,"visible":false},{"id":10,"gid":9,"y":20}]}]})"}),
    [](const testing::TestParamInfo<TileObjectsCase>& info) { return std::string(info.param.name); });

// Objects made from object templates start from the template's object: its
// tile numbered as the map numbers the template's tileset, its properties
// under the object's own. A template that cannot be used is warned about once.
struct TemplateCase {
  const char* name;
  std::string map_path;
  Files files;
};
void PrintTo(const TemplateCase& c, std::ostream* os) { *os << c.name; }

class ObjectTemplates : public testing::TestWithParam<TemplateCase> {};

// Templates live in templates/ under the map's folder, and their tilesets are named relative to
// the template itself (../ground.tsx).
TEST_P(ObjectTemplates, GiveTheirFieldsUnderTheObjectsOwn) {
  const TemplateCase& c = GetParam();
  const MapReadResult result = Read(c.map_path, WithTilesets(c.files));
  ASSERT_EQ(result.error, "");
  // The expected warning paths use the template extension that matches the map's form: tx for TMX,
  // tj for JSON.
  const std::string extension = c.map_path.substr(c.map_path.rfind('.') + 1) == "tmx" ? "tx" : "tj";
  // gone is used by two objects but warned about once. stray's tileset other.tsx is not among the
  // map's tilesets, so the template is set aside rather than given a wrong tile.
  EXPECT_EQ(result.warnings,
            (std::vector<std::string>{
                "the object template resources/maps/templates/gone." + extension +
                    " cannot be used (it is missing); the objects made from it keep only their own fields",
                "the object template resources/maps/templates/stray." + extension +
                    " cannot be used (its tile is in a tileset the map does not name); the objects made from it "
                    "keep only their own fields"}));
  ASSERT_EQ(result.map.layers.size(), 1u);
  const std::vector<MapObject>& objects = result.map.layers[0].objects;
  ASSERT_EQ(objects.size(), 5u);
  // The template's tile 3 of its tileset (first id 1), flipped, is the map's 7 (first id 5).
  const MapObject& crate = objects[0];
  EXPECT_EQ(crate.id, 7);
  EXPECT_EQ(crate.name, "crate");
  EXPECT_EQ(crate.class_name, "Crate");
  EXPECT_EQ(crate.shape, ObjectShape::Tile);
  // The template's gid is 3 with the horizontal flip in its tileset whose first id is 1. Local
  // tile 3 - 1 = 2, plus the map's first id 5, gives 7, and the flip flag is kept.
  EXPECT_EQ(crate.gid, kFlipHorizontal | 7u);
  EXPECT_EQ(crate.x, 10);
  EXPECT_EQ(crate.y, 20);
  EXPECT_EQ(crate.width, 16);
  EXPECT_EQ(crate.height, 12);
  // The template's properties come first. The object's own "label" replaces the template's value
  // in place instead of being added as a third property.
  ASSERT_EQ(crate.properties.size(), 2u);
  EXPECT_EQ(crate.properties[0].name, "weight");
  EXPECT_EQ(crate.properties[0].number, 3);
  EXPECT_EQ(crate.properties[1].name, "label");
  EXPECT_EQ(crate.properties[1].text, "own");
  // Its own name and tile replace the template's.
  const MapObject& renamed = objects[1];
  EXPECT_EQ(renamed.name, "other");
  EXPECT_EQ(renamed.class_name, "Crate");
  // The object's own gid 6 is kept as given, with no renumbering. Fields it does not set, such as
  // width, still come from the template.
  EXPECT_EQ(renamed.gid, 6u);
  EXPECT_EQ(renamed.width, 16);
  // A missing template, twice (one warning), and one whose tileset is not the map's.
  for (size_t i = 2; i < 5; ++i) {
    EXPECT_EQ(objects[i].name, "");
    EXPECT_EQ(objects[i].shape, ObjectShape::Rectangle);
    EXPECT_EQ(objects[i].gid, 0u);
    EXPECT_EQ(objects[i].x, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TileMapReader, ObjectTemplates,
    testing::Values(
        TemplateCase{"tmx", "resources/maps/m.tmx",
                     {{"resources/maps/m.tmx",
                       R"(<map orientation="orthogonal" width="3" height="2" tilewidth="16" tileheight="16">
 <tileset firstgid="5" source="ground.tsx"/>
 <objectgroup id="2" name="things">
  <object id="7" template="templates/crate.tx" x="10" y="20"><properties><property name="label" value="own"/></properties></object>
  <object id="8" template="templates/crate.tx" name="other" gid="6" x="0" y="0"/>
  <object id="9" template="templates/gone.tx" x="1" y="0"/>
  <object id="10" template="templates/gone.tx" x="1" y="0"/>
  <object id="11" template="templates/stray.tx" x="1" y="0"/>
 </objectgroup></map>)"},
                      {"resources/maps/templates/crate.tx",
                       R"(<?xml version="1.0" encoding="UTF-8"?><template><tileset firstgid="1" source="../ground.tsx"/>
 <object name="crate" type="Crate" gid="2147483651" width="16" height="12"><properties>
  <property name="weight" type="int" value="3"/><property name="label" value="template"/></properties></object></template>)"},
                      {"resources/maps/templates/stray.tx",
                       R"(<template><tileset firstgid="1" source="other.tsx"/><object name="stray" gid="1" width="16" height="16"/></template>)"}}},
        TemplateCase{"tmj", "resources/maps/m.tmj",
                     {{"resources/maps/m.tmj",
                       R"({"orientation":"orthogonal","width":3,"height":2,"tilewidth":16,"tileheight":16,
 "tilesets":[{"firstgid":5,"source":"ground.tsj"}],
 "layers":[{"id":2,"name":"things","type":"objectgroup","objects":[
  {"id":7,"template":"templates/crate.tj","x":10,"y":20,"properties":[{"name":"label","type":"string","value":"own"}]},
  {"id":8,"template":"templates/crate.tj","name":"other","gid":6,"x":0,"y":0},
  {"id":9,"template":"templates/gone.tj","x":1,"y":0},
  {"id":10,"template":"templates/gone.tj","x":1,"y":0},
  {"id":11,"template":"templates/stray.tj","x":1,"y":0}]}]})"},
                      {"resources/maps/templates/crate.tj",
                       R"({"type":"template","tileset":{"firstgid":1,"source":"../ground.tsj"},
 "object":{"name":"crate","type":"Crate","gid":2147483651,"width":16,"height":12,"properties":[
  {"name":"weight","type":"int","value":3},{"name":"label","type":"string","value":"template"}]}})"},
                      {"resources/maps/templates/stray.tj",
                       R"({"type":"template","tileset":{"firstgid":1,"source":"other.tsj"},"object":{"name":"stray","gid":1,"width":16,"height":16}})"}}}),
    [](const testing::TestParamInfo<TemplateCase>& info) { return std::string(info.param.name); });

// Tiled's example maps: each read from its TMX file and from the JSON that
// Tiled itself converts it to gives the same map, objects made from templates
// included; the orientations not supported give their message.
TEST(TileMapReader, TiledExamplesReadAlikeInBothForms) {
  const std::filesystem::path examples = "/usr/share/doc/tiled/examples";
  // The test depends on Tiled's example maps at this installed location and stops at once if they
  // are absent.
  ASSERT_TRUE(std::filesystem::exists(examples / "desert.tmx")) << "scripts/install-deps.sh installs tiled";
  // The process id keeps parallel runs apart. The directory is cleared first so files left by a
  // run with the same id cannot leak in.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / ("maps-" + std::to_string(::getpid()));
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch / "resources" / "maps");
  // The reader only accepts paths under resources/, so the examples are copied below
  // resources/maps/, where their relative paths resolve.
  std::filesystem::copy(examples, scratch / "resources" / "maps", std::filesystem::copy_options::recursive);
  // Sticker Knight's maps and their tileset come gzipped whole.
  const std::string unpack = "cd '" + (scratch / "resources/maps/sticker-knight/map").string() +
                             "' && gzip -dkf sandbox.tmx.gz sandbox2.tmx.gz objs.tsx.gz";
  ASSERT_EQ(std::system(unpack.c_str()), 0) << unpack;
  // Reads any requested path relative to the scratch folder, in binary so gzip or zlib bytes and
  // line ends arrive unchanged.
  const auto in_scratch = [&](const std::string& path) -> std::optional<std::string> {
    std::ifstream file(scratch / path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  };
  struct Example {
    const char* file;
    const char* error;
  };
  // Hexagonal maps must fail in both forms with a message that starts with the given text. An
  // empty text marks a map that must read.
  const Example cases[] = {
      {"desert", ""}, {"isometric_grass_and_water", ""}, {"perspective_walls", ""}, {"sewers", ""}, {"rpg/island", ""},
      {"sticker-knight/map/sandbox", ""}, {"sticker-knight/map/sandbox2", ""},
      {"hexagonal-mini", "unsupported orientation \"hexagonal\""},
      {"test_hexagonal_tile_60x60x30", "unsupported orientation \"hexagonal\""}};
  for (const Example& example : cases) {
    const std::string tmx = "resources/maps/" + std::string(example.file) + ".tmx";
    const std::string tmj = "resources/maps/" + std::string(example.file) + ".tmj";
    // Tiled itself converts each TMX file to JSON. The offscreen Qt platform lets it run without a
    // display, and its output is discarded.
    const std::string command = "cd '" + scratch.string() + "' && QT_QPA_PLATFORM=offscreen tiled --export-map json '" +
                                tmx + "' '" + tmj + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // Gives image sizes from each file's header only, through ReadImageHeader. Both readers get
    // the same lookup, so a difference between forms cannot come from it.
    const auto image_size = [&](const std::string& path) -> std::optional<ImageSize> {
      SDL_RWops* file = SDL_RWFromFile((scratch / path).string().c_str(), "rb");
      if (file == nullptr) return std::nullopt;
      ImageHeader header;
      const bool known = ReadImageHeader(file, header);
      SDL_RWclose(file);
      if (!known) return std::nullopt;
      return ImageSize{static_cast<int>(header.width), static_cast<int>(header.height)};
    };
    const MapReadResult from_xml = ReadTileMap(tmx, in_scratch, image_size);
    const MapReadResult from_json = ReadTileMap(tmj, in_scratch, image_size);
    // find returning 0 means the message starts with the expected text. An empty expectation
    // always matches at 0, which is why the success case checks the error separately.
    EXPECT_EQ(from_xml.error.find(example.error), 0u) << example.file << ": " << from_xml.error;
    EXPECT_EQ(from_json.error.find(example.error), 0u) << example.file << ": " << from_json.error;
    if (*example.error != '\0') continue;
    EXPECT_EQ(from_xml.error, "");
    // gtest builds the streamed message only when the check fails, so warnings[0] is read only
    // when warnings exist.
    EXPECT_TRUE(from_xml.warnings.empty()) << example.file << ": " << from_xml.warnings[0];
    ASSERT_EQ(from_xml.map.layers.size(), from_json.map.layers.size()) << example.file;
    EXPECT_FALSE(from_xml.map.layers.empty());
    for (size_t i = 0; i < from_xml.map.layers.size(); ++i) {
      EXPECT_EQ(from_xml.map.layers[i].name, from_json.map.layers[i].name);
      EXPECT_EQ(from_xml.map.layers[i].cells, from_json.map.layers[i].cells) << example.file << " layer " << i;
      if (from_xml.map.layers[i].kind == LayerKind::Tiles) {
        // An example map with a tile layer must have exactly width x height cells. The size_t cast
        // keeps the product out of int.
        EXPECT_EQ(from_xml.map.layers[i].cells.size(), size_t(from_xml.map.width) * from_xml.map.height);
      }
      const std::vector<MapObject>& xml_objects = from_xml.map.layers[i].objects;
      const std::vector<MapObject>& json_objects = from_json.map.layers[i].objects;
      ASSERT_EQ(xml_objects.size(), json_objects.size()) << example.file << " layer " << i;
      for (size_t j = 0; j < xml_objects.size(); ++j) {
        const MapObject &a = xml_objects[j], &b = json_objects[j];
        // Objects are compared field by field, but properties only by count, since templates merge
        // them into a list whose values are not checked here.
        EXPECT_TRUE(a.name == b.name && a.class_name == b.class_name && a.gid == b.gid && a.shape == b.shape &&
                    a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height &&
                    a.rotation == b.rotation && a.properties.size() == b.properties.size())
            << example.file << " object " << a.id;
      }
    }
    // Tilesets are compared by image, tile count and the number of tiles carrying extra data; the
    // TMX form names .tsx files where the JSON one may differ.
    ASSERT_EQ(from_xml.map.tilesets.size(), from_json.map.tilesets.size());
    for (size_t i = 0; i < from_xml.map.tilesets.size(); ++i) {
      EXPECT_EQ(from_xml.map.tilesets[i].image, from_json.map.tilesets[i].image);
      EXPECT_EQ(from_xml.map.tilesets[i].tile_count, from_json.map.tilesets[i].tile_count);
      EXPECT_EQ(from_xml.map.tilesets[i].tiles.size(), from_json.map.tilesets[i].tiles.size());
    }
  }
  // The hero comes from its template, hero.tx: its name, type, tile and size.
  const MapReadResult sandbox = ReadTileMap("resources/maps/sticker-knight/map/sandbox.tmx", in_scratch,
                                            [](const std::string&) { return std::nullopt; });
  bool found = false;
  for (const MapLayer& layer : sandbox.map.layers) {
    for (const MapObject& object : layer.objects) {
      // 58 is the hero object's id in that map. Only that object is checked, and found confirms it
      // exists at all.
      if (object.id != 58) continue;
      found = true;
      EXPECT_EQ(object.name, "hero");
      EXPECT_EQ(object.class_name, "hero");
      EXPECT_EQ(object.gid, 22u);
      EXPECT_EQ(object.width, 128);
      EXPECT_EQ(object.height, 160);
      EXPECT_EQ(object.x, 45);
      EXPECT_EQ(object.y, 979.5);
    }
  }
  EXPECT_TRUE(found);
  std::filesystem::remove_all(scratch);
}
}  // namespace
