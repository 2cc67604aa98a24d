#include "render/image_header.h"

#include <algorithm>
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

// Reads a file front to back through a small buffer: the GIF walk below looks
// at every block, and a byte-at-a-time read of a large file would be slow.
class ByteReader {
 public:
  explicit ByteReader(SDL_RWops* file) : file_(file) {}
  bool Byte(uint8_t& byte) {
    if (next_ == end_ && !Fill()) return false;
    byte = buffer_[next_++];
    return true;
  }
  bool Read(uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (!Byte(bytes[i])) return false;
    }
    return true;
  }
  bool Skip(size_t count) {
    const size_t buffered = end_ - next_;
    if (count <= buffered) {
      next_ += count;
      return true;
    }
    count -= buffered;
    next_ = end_;
    const Sint64 at = SDL_RWtell(file_);
    const Sint64 size = SDL_RWsize(file_);
    if (at < 0 || size < 0 || static_cast<uint64_t>(size - at) < count) return false;
    return SDL_RWseek(file_, static_cast<Sint64>(count), RW_SEEK_CUR) >= 0;
  }

 private:
  bool Fill() {
    next_ = 0;
    end_ = SDL_RWread(file_, buffer_, 1, sizeof(buffer_));
    return end_ > 0;
  }
  SDL_RWops* file_;
  uint8_t buffer_[4096];
  size_t next_ = 0;
  size_t end_ = 0;
};

// Skips a chain of data sub-blocks (a length byte, that many bytes, ... up to a
// length of 0). False when the file ends first.
bool SkipGifSubBlocks(ByteReader& reader) {
  uint8_t length = 0;
  do {
    if (!reader.Byte(length) || !reader.Skip(length)) return false;
  } while (length != 0);
  return true;
}

// The decoder allocates each frame at its own image descriptor's size, not at
// the logical screen's: take the largest of all on either side. The walk steps
// over blocks as the decoder does, passing over stray bytes between blocks one
// at a time; a file cut short keeps the frames read so far.
void ReadGifFrameSizes(SDL_RWops* file, uint8_t screen_flags, ImageHeader& header) {
  ByteReader reader(file);
  constexpr uint8_t kHasColorTable = 0x80;
  auto color_table_bytes = [](uint8_t flags) { return size_t{3} << ((flags & 0x07) + 1); };
  if ((screen_flags & kHasColorTable) && !reader.Skip(color_table_bytes(screen_flags))) return;
  uint8_t block = 0;
  while (reader.Byte(block)) {
    if (block == ';') return;  // trailer
    if (block == '!') {        // extension: its label, then sub-blocks
      if (!reader.Skip(1) || !SkipGifSubBlocks(reader)) return;
      continue;
    }
    if (block != ',') continue;
    uint8_t descriptor[9];  // left, top, width, height, flags
    if (!reader.Read(descriptor, sizeof(descriptor))) return;
    header.width = std::max<int64_t>(header.width, Little16(descriptor + 4));
    header.height = std::max<int64_t>(header.height, Little16(descriptor + 6));
    const uint8_t flags = descriptor[8];
    if ((flags & kHasColorTable) && !reader.Skip(color_table_bytes(flags))) return;
    if (!reader.Skip(1) || !SkipGifSubBlocks(reader)) return;  // LZW code size, then data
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
    // The old OS/2 header (12 bytes) keeps 16-bit sizes; every later one 32-bit.
    constexpr int64_t kCoreHeaderBytes = 12;
    if (Little32Signed(start + 14) == kCoreHeaderBytes) {
      header = {"BMP", Little16(start + 18), Little16(start + 20)};
      return true;
    }
    const int64_t height = Little32Signed(start + 22);  // negative: rows stored top-down
    header = {"BMP", Little32Signed(start + 18), height < 0 ? -height : height};
    return true;
  }
  if (got >= 13 && (std::memcmp(start, "GIF87a", 6) == 0 || std::memcmp(start, "GIF89a", 6) == 0)) {
    header = {"GIF", Little16(start + 6), Little16(start + 8)};
    if (SDL_RWseek(file, -static_cast<Sint64>(got) + 13, RW_SEEK_CUR) < 0) return false;
    ReadGifFrameSizes(file, start[10], header);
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
