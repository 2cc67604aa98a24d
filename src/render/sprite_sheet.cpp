/*
 * Reads a JSON sheet description into a SpriteSheet and answers which frame an animation shows at
 * a given time. ReadSpriteSheet picks the form by key: an editor export ("frames") stores each
 * frame with its trim and a duration, and a grid ("frame_width") stores only its layout, so
 * FrameOf computes a grid frame's rectangle from its number. Both readers report through one
 * SheetReader, which writes the first problem into the caller's error string and returns false. An
 * export's elapsed_us is a running sum of durations, one entry longer than its frames.
 * AnimationFrameAt times an animation by its fps when positive, otherwise by that running sum.
 */
#include "render/sprite_sheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <rapidjson/document.h>

#include "base/json_file.h"

namespace {
// Being int64_t, this makes an int32 millisecond duration times it be computed in 64 bits, so long
// durations do not overflow.
constexpr int64_t kMicrosecondsPerMillisecond = 1000;
constexpr double kMicrosecondsPerSecond = 1e6;
// Seconds past which GetAnimationFrame stops counting (31,000 years): keeps the
// microsecond count far inside 64 bits.
constexpr double kMaxAnimationSeconds = 1e12;

// Reads one description, stopping at its first problem.
class SheetReader {
 public:
  // The reader keeps references to both strings, so they must outlive it; ReadSpriteSheet builds
  // it on its own stack from its own arguments.
  SheetReader(const std::string& path, std::string& error) : path_(path), error_(error) {}

  // Returns false so callers can write `return reader.Fail(...)`; for example Fail("\"fps\" of
  // animation \"run\"", "is missing") yields `error: "fps" of animation "run" in <path> is
  // missing` followed by a newline.
  bool Fail(const std::string& what, const std::string& problem) {
    error_ = "error: " + what + " in " + path_ + " " + problem + "\n";
    return false;
  }

  // An integer member of `object` at least `minimum`; `fallback` when absent,
  // unless `required`.
  bool Int(const rapidjson::Value& object, const char* key, const std::string& what, bool required,
           int32_t fallback, int32_t minimum, int32_t& out) {
    // Three outcomes: absent (fallback, or a failure when required), not an integer (rapidjson's
    // IsInt also rejects a value such as 2.5 or one beyond int's range), or below `minimum`.
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd()) {
      if (required) return Fail(what, "is missing");
      out = fallback;
      return true;
    }
    if (!member->value.IsInt()) {
      error_ = JsonTypeMessage(what.c_str(), path_, "an integer");
      return false;
    }
    out = member->value.GetInt();
    if (out < minimum) return Fail(what, "must be at least " + std::to_string(minimum));
    return true;
  }

  bool Object(const rapidjson::Value& value, const std::string& what) {
    if (value.IsObject()) return true;
    error_ = JsonTypeMessage(what.c_str(), path_, "an object");
    return false;
  }

  // An absent "direction" means forward; only these four exact spellings are accepted, case
  // included.
  bool Direction(const rapidjson::Value& object, const std::string& what, PlayDirection& out) {
    const auto member = object.FindMember("direction");
    if (member == object.MemberEnd()) {
      out = PlayDirection::kForward;
      return true;
    }
    if (!member->value.IsString()) {
      error_ = JsonTypeMessage(("\"direction\" of " + what).c_str(), path_, "a string");
      return false;
    }
    const std::string_view name(member->value.GetString(), member->value.GetStringLength());
    if (name == "forward") {
      out = PlayDirection::kForward;
    } else if (name == "reverse") {
      out = PlayDirection::kReverse;
    } else if (name == "pingpong") {
      out = PlayDirection::kPingPong;
    } else if (name == "pingpong_reverse") {
      out = PlayDirection::kPingPongReverse;
    } else {
      return Fail("\"direction\" of " + what,
                  "must be \"forward\", \"reverse\", \"pingpong\" or \"pingpong_reverse\"");
    }
    return true;
  }

  // `from` and `to` of an animation, within the sheet's frames.
  bool Span(const rapidjson::Value& object, const std::string& what, int32_t frame_count,
            SheetAnimation& animation) {
    // Both ends are required and non-negative, and with the checks below they give 0 <= from <= to
    // < frame_count, which AnimationFrameAt relies on when it reads elapsed_us[to + 1].
    if (!Int(object, "from", "\"from\" of " + what, true, 0, 0, animation.from) ||
        !Int(object, "to", "\"to\" of " + what, true, 0, 0, animation.to)) {
      return false;
    }
    if (animation.to >= frame_count) {
      return Fail("\"to\" of " + what,
                  "must be a frame of the sheet (0 to " + std::to_string(frame_count - 1) + ")");
    }
    if (animation.from > animation.to) return Fail("\"from\" of " + what, "must not exceed \"to\"");
    return true;
  }

  void AddAnimation(SpriteSheet& sheet, std::string_view name, const SheetAnimation& animation) {
    // A JSON object or tag list may repeat a name; the first one is kept, and animation_names
    // lists each name once in first-seen order.
    if (sheet.animations.find(name) != sheet.animations.end()) return;  // the first of a name wins
    sheet.animations.emplace(std::string(name), animation);
    sheet.animation_names.emplace_back(name);
  }

 private:
  const std::string& path_;
  std::string& error_;
};

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

bool ReadGrid(const rapidjson::Value& root, int image_width, int image_height, SheetReader& reader,
              SpriteSheet& sheet) {
  // Grid sheets push no frames; is_grid is what makes FrameOf compute a frame instead of indexing
  // `frames`.
  sheet.is_grid = true;
  int32_t frame_width = 0, frame_height = 0, margin = 0, spacing = 0;
  if (!reader.Int(root, "frame_width", "\"frame_width\"", true, 0, 1, frame_width) ||
      !reader.Int(root, "frame_height", "\"frame_height\"", true, 0, 1, frame_height) ||
      !reader.Int(root, "margin", "\"margin\"", false, 0, 0, margin) ||
      !reader.Int(root, "spacing", "\"spacing\"", false, 0, 0, spacing)) {
    return false;
  }
  // Frames fit where margin + n * size + (n - 1) * spacing <= the image's side.
  const auto fitting = [&](int64_t side, int64_t size) {
    // n frames fit when n * (size + spacing) <= side - margin + spacing. For a side of 100, margin
    // 2, size 16 and spacing 4, room is 102 and 102 / 20 gives 5: 2 + 5*16 + 4*4 = 98 fits, while
    // 6 frames would need 118. The arithmetic is in 64 bits so large margins or spacings cannot
    // overflow.
    const int64_t room = side - margin + spacing;
    return room <= 0 ? int64_t{0} : room / (size + spacing);
  };
  const int64_t columns = fitting(image_width, frame_width);
  const int64_t rows = fitting(image_height, frame_height);
  // Rejecting zero here keeps grid_columns at least 1, which FrameOf divides by.
  if (columns == 0 || rows == 0) {
    return reader.Fail("the grid", "holds no frame of " + std::to_string(frame_width) + " x " +
                                       std::to_string(frame_height) + " in its image of " +
                                       std::to_string(image_width) + " x " +
                                       std::to_string(image_height));
  }
  sheet.grid_columns = static_cast<int32_t>(columns);
  sheet.grid_margin = margin;
  sheet.grid_spacing = spacing;
  sheet.grid_frame_width = frame_width;
  sheet.grid_frame_height = frame_height;
  // An image side is at most 16,384 pixels, so this fits.
  sheet.frame_count = static_cast<int32_t>(std::min<int64_t>(
      columns * rows, std::numeric_limits<int32_t>::max()));

  const auto animations = root.FindMember("animations");
  if (animations == root.MemberEnd()) return true;
  if (!reader.Object(animations->value, "\"animations\"")) return false;
  // Grid animations have no per-frame durations to fall back on, so each must give a positive fps.
  for (const auto& entry : animations->value.GetObject()) {
    const std::string_view name(entry.name.GetString(), entry.name.GetStringLength());
    const std::string what = "animation " + Quoted(name);
    if (!reader.Object(entry.value, what)) return false;
    SheetAnimation animation;
    if (!reader.Span(entry.value, what, sheet.frame_count, animation) ||
        !reader.Direction(entry.value, what, animation.direction)) {
      return false;
    }
    const auto fps = entry.value.FindMember("fps");
    if (fps == entry.value.MemberEnd()) return reader.Fail("\"fps\" of " + what, "is missing");
    if (!fps->value.IsNumber()) return reader.Fail("\"fps\" of " + what, "must be a number");
    animation.fps = fps->value.GetDouble();
    // The negated comparison also rejects NaN, and isfinite rejects infinity.
    if (!(animation.fps > 0.0) || !std::isfinite(animation.fps)) {
      return reader.Fail("\"fps\" of " + what, "must be above 0");
    }
    reader.AddAnimation(sheet, name, animation);
  }
  return true;
}

// One frame of an editor's export.
bool ReadEditorFrame(const rapidjson::Value& entry, const std::string& what, int image_width,
                     int image_height, SheetReader& reader, SpriteSheet& sheet) {
  // The rectangle must lie inside the image and not be rotated. Trim offsets default to zero and
  // the untrimmed size to the rectangle's, so a frame with no trim data is its rectangle alone.
  if (!reader.Object(entry, what)) return false;
  SheetFrame frame;
  const auto rectangle = entry.FindMember("frame");
  if (rectangle == entry.MemberEnd()) return reader.Fail("\"frame\" of " + what, "is missing");
  const rapidjson::Value& r = rectangle->value;
  const std::string rect_what = "\"frame\" of " + what;
  if (!reader.Object(r, rect_what) ||
      !reader.Int(r, "x", "\"x\" of " + rect_what, true, 0, 0, frame.source_x) ||
      !reader.Int(r, "y", "\"y\" of " + rect_what, true, 0, 0, frame.source_y) ||
      !reader.Int(r, "w", "\"w\" of " + rect_what, true, 0, 0, frame.source_width) ||
      !reader.Int(r, "h", "\"h\" of " + rect_what, true, 0, 0, frame.source_height)) {
    return false;
  }
  // Sums are widened to 64 bits so an x near the int32 limit plus a width cannot wrap and pass the
  // check.
  if (int64_t{frame.source_x} + frame.source_width > image_width ||
      int64_t{frame.source_y} + frame.source_height > image_height) {
    return reader.Fail(rect_what, "lies outside its image of " + std::to_string(image_width) +
                                      " x " + std::to_string(image_height));
  }
  const auto rotated = entry.FindMember("rotated");
  // Only a literal true is rejected; false, or any other value, is ignored.
  if (rotated != entry.MemberEnd() && rotated->value.IsTrue()) {
    return reader.Fail(what, "is rotated in the sheet; export it without rotation");
  }
  frame.untrimmed_width = frame.source_width;
  frame.untrimmed_height = frame.source_height;
  const auto placed = entry.FindMember("spriteSourceSize");
  if (placed != entry.MemberEnd()) {
    const std::string placed_what = "\"spriteSourceSize\" of " + what;
    if (!reader.Object(placed->value, placed_what) ||
        !reader.Int(placed->value, "x", "\"x\" of " + placed_what, true, 0, 0, frame.trim_x) ||
        !reader.Int(placed->value, "y", "\"y\" of " + placed_what, true, 0, 0, frame.trim_y)) {
      return false;
    }
  }
  const auto untrimmed = entry.FindMember("sourceSize");
  if (untrimmed != entry.MemberEnd()) {
    const std::string untrimmed_what = "\"sourceSize\" of " + what;
    if (!reader.Object(untrimmed->value, untrimmed_what) ||
        !reader.Int(untrimmed->value, "w", "\"w\" of " + untrimmed_what, true, 0, 0,
                    frame.untrimmed_width) ||
        !reader.Int(untrimmed->value, "h", "\"h\" of " + untrimmed_what, true, 0, 0,
                    frame.untrimmed_height)) {
      return false;
    }
  }
  // The trimmed rectangle must sit inside the untrimmed size: with trim x 3, width 10 and
  // untrimmed width 12, 3 + 10 = 13 fails.
  if (int64_t{frame.trim_x} + frame.source_width > frame.untrimmed_width ||
      int64_t{frame.trim_y} + frame.source_height > frame.untrimmed_height) {
    return reader.Fail(what, "does not fit in its \"sourceSize\"");
  }
  // A zero duration is allowed; FrameAtForward and FrameAtBackward then never pick that frame.
  int32_t duration = kDefaultFrameMilliseconds;
  if (!reader.Int(entry, "duration", "\"duration\" of " + what, false, kDefaultFrameMilliseconds,
                  0, duration)) {
    return false;
  }
  sheet.frames.push_back(frame);
  // back() exists because ReadEditorExport seeds elapsed_us with 0, so elapsed_us[k] is frame k's
  // start and elapsed_us[k + 1] its end. Durations of 100, 0 and 50 ms give {0, 100000, 100000,
  // 150000}.
  sheet.elapsed_us.push_back(sheet.elapsed_us.back() + duration * kMicrosecondsPerMillisecond);
  return true;
}

void NameFrame(SpriteSheet& sheet, std::string_view name) {
  // Names the frame just pushed, so it must be called only after ReadEditorFrame succeeds; a
  // repeated name keeps its first frame number.
  const int32_t number = static_cast<int32_t>(sheet.frames.size()) - 1;
  if (sheet.frame_numbers.find(name) != sheet.frame_numbers.end()) return;
  sheet.frame_numbers.emplace(std::string(name), number);
  sheet.frame_names.emplace_back(name);
}

bool ReadEditorExport(const rapidjson::Value& root, int image_width, int image_height,
                      SheetReader& reader, SpriteSheet& sheet) {
  // The leading 0 keeps elapsed_us exactly one entry longer than `frames`.
  sheet.elapsed_us.assign(1, 0);
  // ReadSpriteSheet calls this only after HasMember("frames"), so the lookup always finds the
  // member.
  const rapidjson::Value& frames = root["frames"];
  if (frames.IsObject()) {
    // In the object form each key names its frame; in the array form the optional "filename" does,
    // and messages use the frame's index.
    for (const auto& entry : frames.GetObject()) {
      const std::string_view name(entry.name.GetString(), entry.name.GetStringLength());
      if (!ReadEditorFrame(entry.value, "frame " + Quoted(name), image_width, image_height, reader,
                           sheet)) {
        return false;
      }
      NameFrame(sheet, name);
    }
  } else if (frames.IsArray()) {
    for (const auto& entry : frames.GetArray()) {
      const std::string what = "frame " + std::to_string(sheet.frames.size());
      if (!ReadEditorFrame(entry, what, image_width, image_height, reader, sheet)) return false;
      const auto filename = entry.FindMember("filename");
      if (filename == entry.MemberEnd()) continue;
      if (!filename->value.IsString()) {
        return reader.Fail("\"filename\" of " + what, "must be a string");
      }
      NameFrame(sheet, std::string_view(filename->value.GetString(),
                                         filename->value.GetStringLength()));
    }
  } else {
    return reader.Fail("\"frames\"", "must be an object or an array");
  }
  if (sheet.frames.empty()) return reader.Fail("\"frames\"", "holds no frame");
  // The count is clamped to int32's maximum so the narrowing cannot wrap.
  sheet.frame_count = static_cast<int32_t>(
      std::min<size_t>(sheet.frames.size(), std::numeric_limits<int32_t>::max()));

  const auto meta = root.FindMember("meta");
  if (meta == root.MemberEnd()) return true;
  if (!reader.Object(meta->value, "\"meta\"")) return false;
  const auto tags = meta->value.FindMember("frameTags");
  if (tags == meta->value.MemberEnd()) return true;
  if (!tags->value.IsArray()) return reader.Fail("\"frameTags\"", "must be an array");
  // Each frame tag becomes an animation with a span and direction but no fps read from it, unlike
  // grid animations.
  size_t index = 0;
  for (const auto& tag : tags->value.GetArray()) {
    const std::string what = "frame tag " + std::to_string(index++);
    if (!reader.Object(tag, what)) return false;
    const auto name = tag.FindMember("name");
    if (name == tag.MemberEnd() || !name->value.IsString()) {
      return reader.Fail("\"name\" of " + what, "must be a string");
    }
    SheetAnimation animation;
    if (!reader.Span(tag, what, sheet.frame_count, animation) ||
        !reader.Direction(tag, what, animation.direction)) {
      return false;
    }
    reader.AddAnimation(sheet,
                        std::string_view(name->value.GetString(), name->value.GetStringLength()),
                        animation);
  }
  return true;
}

// The frame of [from, to] whose time span holds `at` (microseconds since the
// start of `from`, 0 <= at < the span's length), counting forward.
int32_t FrameAtForward(const SpriteSheet& sheet, int32_t from, int64_t at) {
  // `t` is an absolute time; upper_bound then minus one finds the last frame starting at or before
  // it. With {0, 100000, 100000, 150000}, from 0 and at 100000, upper_bound lands on index 3,
  // giving frame 2 and skipping the empty frame 1.
  const int64_t t = sheet.elapsed_us[from] + at;
  // The last frame starting at or before t; frames of no duration are passed over.
  const auto next = std::upper_bound(sheet.elapsed_us.begin(), sheet.elapsed_us.end(), t);
  return static_cast<int32_t>(next - sheet.elapsed_us.begin()) - 1;
}

// As FrameAtForward, counting back from the end of `to`.
int32_t FrameAtBackward(const SpriteSheet& sheet, int32_t to, int64_t at) {
  // Counts back from the end of `to`: with the same sums, to 2 and at 50000, t is 100000 and
  // lower_bound lands on index 1, giving frame 0; at 0, t is 150000 and the result is frame 2.
  const int64_t t = sheet.elapsed_us[to + 1] - at;
  // The frame k with elapsed_us[k] < t <= elapsed_us[k + 1].
  const auto end = std::lower_bound(sheet.elapsed_us.begin(), sheet.elapsed_us.end(), t);
  return static_cast<int32_t>(end - sheet.elapsed_us.begin()) - 1;
}

// Durations of frames from..to, microseconds; 0 for an empty span.
int64_t SpanMicroseconds(const SpriteSheet& sheet, int32_t from, int32_t to) {
  // A two-frame pingpong asks for the frames strictly between its ends, from + 1 > to - 1, and
  // gets 0 here.
  return from > to ? 0 : sheet.elapsed_us[to + 1] - sheet.elapsed_us[from];
}
}  // namespace

SpriteSheet WholeImageSheet(int image_width, int image_height) {
  // The fallback sheet: one untrimmed frame covering the whole image, lasting the default frame
  // time, not a grid.
  SpriteSheet sheet;
  SheetFrame frame;
  frame.source_width = frame.untrimmed_width = image_width;
  frame.source_height = frame.untrimmed_height = image_height;
  sheet.frames.push_back(frame);
  sheet.elapsed_us = {0, kDefaultFrameMilliseconds * kMicrosecondsPerMillisecond};
  sheet.frame_count = 1;
  return sheet;
}

bool ReadSpriteSheet(const rapidjson::Value& description, int image_width, int image_height,
                     const std::string& path, SpriteSheet& sheet, std::string& error) {
  // Reset first so nothing from an earlier read survives in `sheet`; "frames" is tested before
  // "frame_width", so a description holding both is read as an export.
  sheet = SpriteSheet{};
  SheetReader reader(path, error);
  if (!description.IsObject()) {
    error = JsonTypeMessage("the description", path, "an object");
    return false;
  }
  if (description.HasMember("frames")) {
    return ReadEditorExport(description, image_width, image_height, reader, sheet);
  }
  if (description.HasMember("frame_width")) {
    return ReadGrid(description, image_width, image_height, reader, sheet);
  }
  return reader.Fail("the description",
                     "must hold \"frames\" (an editor's export) or \"frame_width\" and "
                     "\"frame_height\" (a grid)");
}

// `number` must lie in 0..frame_count - 1. For a grid of 5 columns with margin 2, 16 x 16 frames
// and spacing 4, frame 7 is column 2, row 1, at (2 + 2*20, 2 + 1*20) = (42, 22).
SheetFrame FrameOf(const SpriteSheet& sheet, int32_t number) {
  if (!sheet.is_grid) return sheet.frames[static_cast<size_t>(number)];
  SheetFrame frame;
  const int32_t column = number % sheet.grid_columns;
  const int32_t row = number / sheet.grid_columns;
  frame.source_x = sheet.grid_margin + column * (sheet.grid_frame_width + sheet.grid_spacing);
  frame.source_y = sheet.grid_margin + row * (sheet.grid_frame_height + sheet.grid_spacing);
  frame.source_width = frame.untrimmed_width = sheet.grid_frame_width;
  frame.source_height = frame.untrimmed_height = sheet.grid_frame_height;
  return frame;
}

int32_t AnimationFrameAt(const SpriteSheet& sheet, const SheetAnimation& animation,
                         double seconds) {
  // Negative or NaN times show the first frame. The cap keeps seconds * 1e6 at most 1e18, below
  // int64's roughly 9.2e18, for llround.
  if (!(seconds > 0.0)) seconds = 0.0;
  seconds = std::min(seconds, kMaxAnimationSeconds);
  const int32_t from = animation.from, to = animation.to;
  const bool pingpong = animation.direction == PlayDirection::kPingPong ||
                        animation.direction == PlayDirection::kPingPongReverse;
  const bool starts_backward = animation.direction == PlayDirection::kReverse ||
                               animation.direction == PlayDirection::kPingPongReverse;

  // For a pingpong from 2 to 5, length is 4 and cycle 6; steps 0 to 5 give offsets 0, 1, 2, 3, 2,
  // 1, so frames 2, 3, 4, 5, 4, 3. A one-frame pingpong has cycle max(0, 1) = 1.
  if (animation.fps > 0.0) {
    // Every frame lasts 1 / fps. A pingpong turns at its ends without showing
    // them twice: from..to then to - 1 down to from + 1.
    const int64_t length = int64_t{to} - from + 1;
    const int64_t cycle = pingpong ? std::max<int64_t>(2 * length - 2, 1) : length;
    // A hair of slack, so that a time a whole number of frames in, made of
    // sums of 1/60 s, does not fall just short of its frame.
    const double shown = std::floor(seconds * animation.fps + 1e-9);
    const int64_t step = static_cast<int64_t>(std::fmod(shown, static_cast<double>(cycle)));
    // Past the far end, the offset mirrors back: step 4 in a cycle of 6 gives offset 2.
    const int64_t offset = step < length ? step : cycle - step;
    return static_cast<int32_t>(starts_backward ? to - offset : from + offset);
  }

  // Timed by frame durations: the outward leg covers from..to and a pingpong's return adds only
  // the inner frames. With three 100 ms frames 0..2, whole is 300000, inner 100000, cycle 400000.
  const int64_t whole = SpanMicroseconds(sheet, from, to);
  const int64_t inner = pingpong ? SpanMicroseconds(sheet, from + 1, to - 1) : 0;
  const int64_t cycle = whole + inner;
  // When every frame in the span lasts zero, time cannot advance, so the starting frame is shown.
  if (cycle <= 0) return starts_backward ? to : from;
  // In the example, 350000 µs is past `whole`, so the return leg is taken with 50000, and
  // FrameAtBackward(sheet, 1, 50000) gives frame 1.
  const int64_t at = std::llround(seconds * kMicrosecondsPerSecond) % cycle;
  if (at < whole) {
    return starts_backward ? FrameAtBackward(sheet, to, at) : FrameAtForward(sheet, from, at);
  }
  // The way back of a pingpong, over the frames between its ends.
  return starts_backward ? FrameAtForward(sheet, from + 1, at - whole)
                         : FrameAtBackward(sheet, to - 1, at - whole);
}
