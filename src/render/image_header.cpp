#include "render/image_header.h"

#include <cstring>

#include "base/game_files.h"

namespace {
uint32_t Big32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t Big16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t Little16(const uint8_t* p) { return (uint32_t{p[1]} << 8) | p[0]; }
int64_t Little32Signed(const uint8_t* p) {
  const uint32_t value = (uint32_t{p[3]} << 24) | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  return static_cast<int32_t>(value);
}

bool ReadExactly(SDL_RWops* file, uint8_t* buffer, size_t count) {
  return SDL_RWread(file, buffer, 1, count) == count;
}

// JPEG keeps its size in the first start-of-frame segment; walk the segments
// before it by their lengths. Bounded by the file, read a few bytes a segment.
bool ReadJpegSize(SDL_RWops* file, ImageHeader& header) {
  uint8_t byte = 0;
  while (true) {
    // Find the next marker: 0xFF, possibly repeated, then the marker code.
    if (!ReadExactly(file, &byte, 1)) return false;
    if (byte != 0xFF) return false;
    do {
      if (!ReadExactly(file, &byte, 1)) return false;
    } while (byte == 0xFF);
    const uint8_t marker = byte;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9 || marker == 0xDA) return false;  // end or scan before any frame
    uint8_t length_bytes[2];
    if (!ReadExactly(file, length_bytes, 2)) return false;
    const uint32_t length = Big16(length_bytes);
    if (length < 2) return false;
    const bool start_of_frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                marker != 0xC8 && marker != 0xCC;
    if (start_of_frame) {
      uint8_t frame[5];
      if (length < 7 || !ReadExactly(file, frame, 5)) return false;
      header.height = Big16(frame + 1);
      header.width = Big16(frame + 3);
      return true;
    }
    if (SDL_RWseek(file, length - 2, RW_SEEK_CUR) < 0) return false;
  }
}

bool ReadHeaderHere(SDL_RWops* file, ImageHeader& header) {
  uint8_t start[26];
  const size_t got = SDL_RWread(file, start, 1, sizeof(start));
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 24 && std::memcmp(start, kPng, 8) == 0 && std::memcmp(start + 12, "IHDR", 4) == 0) {
    header = {"PNG", Big32(start + 16), Big32(start + 20)};
    return true;
  }
  if (got >= 26 && start[0] == 'B' && start[1] == 'M') {
    const int64_t height = Little32Signed(start + 22);  // negative: rows stored top-down
    header = {"BMP", Little32Signed(start + 18), height < 0 ? -height : height};
    return true;
  }
  if (got >= 10 && (std::memcmp(start, "GIF87a", 6) == 0 || std::memcmp(start, "GIF89a", 6) == 0)) {
    header = {"GIF", Little16(start + 6), Little16(start + 8)};
    return true;
  }
  if (got >= 12 && std::memcmp(start, "qoif", 4) == 0) {
    header = {"QOI", Big32(start + 4), Big32(start + 8)};
    return true;
  }
  if (got >= 2 && start[0] == 0xFF && start[1] == 0xD8) {
    header.type = "JPG";
    if (SDL_RWseek(file, -static_cast<Sint64>(got) + 2, RW_SEEK_CUR) < 0) return false;
    return ReadJpegSize(file, header);
  }
  return false;
}
}  // namespace

bool ReadImageHeader(SDL_RWops* file, ImageHeader& header) {
  const Sint64 start = SDL_RWtell(file);
  if (start < 0) return false;
  header = ImageHeader{};
  const bool known = ReadHeaderHere(file, header);
  if (SDL_RWseek(file, start, RW_SEEK_SET) < 0) return false;
  return known;
}

bool ReadImageFileSize(const std::string& path, int& width, int& height) {
  SDL_RWops* file = OpenGameFileRW(path);
  if (file == nullptr) return false;
  ImageHeader header;
  const bool known = ReadImageHeader(file, header);
  SDL_RWclose(file);
  if (!known || header.width > kMaxImageSide || header.height > kMaxImageSide) return false;
  width = static_cast<int>(header.width);
  height = static_cast<int>(header.height);
  return true;
}
