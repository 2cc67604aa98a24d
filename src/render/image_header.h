#pragma once
// The size an image file declares in its header, read without decoding it, so
// that an image too large to hold is refused before any pixel memory exists.
#include <cstdint>
#include <string>

#include <SDL2/SDL_rwops.h>

// Images with more pixels than this on either side are not decoded.
inline constexpr int64_t kMaxImageSide = 16384;

struct ImageHeader {
  const char* type = nullptr;  // SDL_image's name of the format: "PNG", "BMP", "GIF", "JPG", "QOI"
  int64_t width = 0;           // pixels
  int64_t height = 0;          // pixels
};

// Reads the header at the start of `file` and seeks back to where it started.
// False for a format outside the list above or a header cut short. A GIF's
// size is the largest, on each side, of its logical screen and every frame's
// image descriptor, since the decoder allocates each frame at its own size; so
// a GIF is read to its end (a few bytes a block).
bool ReadImageHeader(SDL_RWops* file, ImageHeader& header);

// The size of the image file at `path` (a path from the game folder), from its
// header; false when it is no regular file, no known format, or larger than
// kMaxImageSide on a side.
bool ReadImageFileSize(const std::string& path, int& width, int& height);
