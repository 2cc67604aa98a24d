#pragma once
// Sprite sheets: an image cut into frames by the description beside it, and
// the animations that play those frames. Pure data and arithmetic, no SDL
// state: the loading and the by-name cache are in sheet_cache.h.
//
// Two descriptions are read. The JSON that sprite editors and packers export
// ("frames" as an object by name or as an array, each with its "frame"
// rectangle, optional trimming and "duration" in milliseconds; animations in
// "meta"."frameTags"), and a hand-written grid ("frame_width",
// "frame_height", optional "margin" and "spacing", animations by name with
// "from", "to", "fps" and "direction").
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <rapidjson/fwd.h>

// Maps keyed by std::string that find a std::string_view without building a string.
struct TransparentStringHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
template <class Value>
using StringViewMap = std::unordered_map<std::string, Value, TransparentStringHash, std::equal_to<>>;

// Frame durations of an editor's export that gives none (a packer's export).
inline constexpr int kDefaultFrameMilliseconds = 100;

// One frame, in image pixels. A trimmed frame keeps only `source`, a part of
// its untrimmed frame (`untrimmed_width` x `untrimmed_height`) starting at
// (`trim_x`, `trim_y`) in it; the untrimmed frame is what draws are placed by.
struct SheetFrame {
  int32_t source_x = 0, source_y = 0, source_width = 0, source_height = 0;
  int32_t trim_x = 0, trim_y = 0;
  int32_t untrimmed_width = 0, untrimmed_height = 0;
};

enum class PlayDirection { kForward, kReverse, kPingPong, kPingPongReverse };

// Frames `from` to `to` (both included, from <= to).
struct SheetAnimation {
  int32_t from = 0, to = 0;
  PlayDirection direction = PlayDirection::kForward;
  double fps = 0.0;  // a grid's frames per second; 0: the frames' own durations
};

struct SpriteSheet {
  // A grid computes its frames; an editor's export lists them.
  bool is_grid = false;
  int32_t frame_count = 0;
  // Grid: frame i is at column i % columns, row i / columns.
  int32_t grid_columns = 0, grid_margin = 0, grid_spacing = 0;
  int32_t grid_frame_width = 0, grid_frame_height = 0;
  // Editor's export: its frames, and the running sum of their durations in
  // microseconds (frame i lasts elapsed_us[i + 1] - elapsed_us[i]).
  std::vector<SheetFrame> frames;
  std::vector<int64_t> elapsed_us;
  StringViewMap<int32_t> frame_numbers;  // named frames; the first of a name wins
  std::vector<std::string> frame_names;  // in sheet order, for "did you mean"
  StringViewMap<SheetAnimation> animations;
  std::vector<std::string> animation_names;
};

// A sheet of one frame: the whole image (an image with no description).
SpriteSheet WholeImageSheet(int image_width, int image_height);

// Reads `description` (a parsed JSON document) for an image of the given size.
// False when it is not a sheet of that image, with `error` holding the
// message: "error: ..." naming `path`, with its line break.
bool ReadSpriteSheet(const rapidjson::Value& description, int image_width, int image_height,
                     const std::string& path, SpriteSheet& sheet, std::string& error);

// Frame `number` of the sheet (0 <= number < frame_count).
SheetFrame FrameOf(const SpriteSheet& sheet, int32_t number);

// The frame to show `seconds` after `animation` started, looping. Negative or
// not-a-number seconds count as 0.
int32_t AnimationFrameAt(const SpriteSheet& sheet, const SheetAnimation& animation, double seconds);
