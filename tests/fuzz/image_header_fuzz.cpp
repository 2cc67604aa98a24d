// The image header reader on any bytes: it ends, leaves the file where it
// found it, and a size it accepts is the one a decoder would be held to.
#include <cstddef>
#include <cstdint>

#include "render/image_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SDL_RWops* file = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (file == nullptr) return 0;
  ImageHeader header;
  const bool known = ReadImageHeader(file, header);
  if (SDL_RWtell(file) != 0) __builtin_trap();
  if (known && (header.type == nullptr || header.width < 0 || header.height < 0)) __builtin_trap();
  SDL_RWclose(file);
  return 0;
}
