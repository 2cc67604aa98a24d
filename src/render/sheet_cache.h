#pragma once
// The sprite sheet of every image a frame function has named, kept for the
// whole run, and the fatal messages for frames and animations it lacks.
#include <cstdint>
#include <string_view>

#include "render/sprite_sheet.h"

// A frame as scripts name it: its number from 0, or its name.
struct FrameChoice {
  int32_t number = 0;
  std::string_view name;
  bool by_name = false;
};

// The sheet of image `image_name`, read on first use from the description
// beside the image (resources/images/<name>.json); an image without one is a
// sheet of one frame, the whole image. The image is loaded as drawing it
// would load it: a missing image is fatal, and so is a description that is
// not JSON or not a sheet of its image.
const SpriteSheet& GetSpriteSheet(std::string_view image_name);

// The frame's number in the sheet; a number out of range or a name the sheet
// lacks is fatal.
int32_t SheetFrameNumber(std::string_view image_name, const SpriteSheet& sheet,
                         const FrameChoice& frame);

// The animation of that name; a name the sheet lacks is fatal.
const SheetAnimation& SheetAnimationNamed(std::string_view image_name, const SpriteSheet& sheet,
                                          std::string_view animation_name);

// Sheets read so far; for tests.
size_t SpriteSheetCount();
