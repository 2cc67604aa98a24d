// A sprite sheet description read as the image's JSON file is read, for an
// image whose size the first two bytes choose; then every frame and every
// animation of a sheet that reads, checked against the image and the
// animation's span.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <rapidjson/document.h>

#include "base/json_file.h"
#include "render/sprite_sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int image_width = data[0] + 1;
  const int image_height = data[1] + 1;
  FILE* file = fmemopen(const_cast<uint8_t*>(data + 2), size - 2, "rb");
  if (file == nullptr) return 0;
  rapidjson::Document document;
  const bool parsed = ParseJsonStream(file, document);
  std::fclose(file);
  if (!parsed) return 0;
  SpriteSheet sheet;
  std::string error;
  if (!ReadSpriteSheet(document, image_width, image_height, "fuzz.json", sheet, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (sheet.frame_count < 1) __builtin_trap();
  for (int32_t i = 0; i < sheet.frame_count && i < 4096; ++i) {
    const SheetFrame frame = FrameOf(sheet, i);
    if (frame.source_x < 0 || frame.source_y < 0 ||
        int64_t{frame.source_x} + frame.source_width > image_width ||
        int64_t{frame.source_y} + frame.source_height > image_height) {
      __builtin_trap();
    }
  }
  const double times[] = {0.0, 0.016, 0.1, 0.5, 1.0, 3.7, 1e9, 1e300, -1.0, NAN, INFINITY};
  for (const auto& [name, animation] : sheet.animations) {
    for (double seconds : times) {
      const int32_t frame = AnimationFrameAt(sheet, animation, seconds);
      if (frame < animation.from || frame > animation.to) __builtin_trap();
    }
  }
  return 0;
}
