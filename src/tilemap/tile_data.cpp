#include "tilemap/tile_data.h"

#include <sodium.h>
#include <zlib.h>

#include <string>

#include "tilemap/map_format_error.h"

namespace {
constexpr size_t kGidBytes = 4;

std::string CountMessage(size_t found, size_t cells) {
  return "tile data holds " + std::to_string(found) + " tiles where the layer has " +
         std::to_string(cells);
}

void DecodeCsv(std::string_view text, size_t cells, std::vector<uint32_t>& out) {
  size_t found = 0;
  size_t i = 0;
  const auto skip_blank = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  };
  skip_blank();
  while (i < text.size()) {
    uint64_t value = 0;
    const size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      value = value * 10 + static_cast<uint64_t>(text[i] - '0');
      if (value > UINT32_MAX) throw MapFormatError("tile id in CSV data is beyond 32 bits");
      ++i;
    }
    if (i == start) throw MapFormatError("CSV tile data holds something other than tile ids");
    if (++found > cells) throw MapFormatError("tile data holds more tiles than the layer has (" + std::to_string(cells) + ")");
    out.push_back(static_cast<uint32_t>(value));
    skip_blank();
    if (i < text.size()) {
      if (text[i] != ',') throw MapFormatError("CSV tile data holds something other than tile ids");
      ++i;
      skip_blank();
    }
  }
  if (found != cells) throw MapFormatError(CountMessage(found, cells));
}

// Tiled writes base64 with its '=' padding, between blanks (TMX puts the data
// on a line of its own). libsodium's decoder skips the blanks we name and
// refuses any other character, missing padding, and anything after it. It
// also skips a NUL byte (it looks blanks up with strchr), which no map holds:
// that is refused first. Its base64 helpers need no sodium_init.
std::vector<uint8_t> DecodeBase64(std::string_view text) {
  if (text.find('\0') != std::string_view::npos) throw MapFormatError("base64 tile data is not valid base64");
  std::vector<uint8_t> bytes(text.size() / 4 * 3 + 3);
  size_t length = 0;
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \t\r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    throw MapFormatError("base64 tile data is not valid base64");
  }
  bytes.resize(length);
  return bytes;
}

void AppendGids(const uint8_t* bytes, size_t count, std::vector<uint32_t>& out) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* b = bytes + i * kGidBytes;
    out.push_back(uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24);
  }
}

// Inflates into exactly `expected` bytes; a stream that ends early or has
// more to give is refused without inflating the rest.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& packed, bool gzip, size_t expected) {
  std::vector<uint8_t> bytes(expected);
  z_stream stream{};
  if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) throw MapFormatError("cannot start zlib");
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = bytes.data();
  stream.avail_out = static_cast<uInt>(expected);
  int status = inflate(&stream, Z_FINISH);
  if (status == Z_BUF_ERROR && stream.avail_out == 0) {
    // The buffer is full: one more byte tells a stream that is just complete
    // from one that expands beyond the layer.
    uint8_t probe;
    stream.next_out = &probe;
    stream.avail_out = 1;
    status = inflate(&stream, Z_FINISH);
    if (status != Z_STREAM_END || stream.avail_out == 0) {
      inflateEnd(&stream);
      throw MapFormatError("compressed tile data expands beyond the layer's " + std::to_string(expected / kGidBytes) + " tiles");
    }
  }
  const size_t written = stream.total_out;
  inflateEnd(&stream);
  if (status != Z_STREAM_END) throw MapFormatError(std::string(gzip ? "gzip" : "zlib") + " tile data is damaged or cut short");
  if (written != expected) throw MapFormatError(CountMessage(written / kGidBytes, expected / kGidBytes));
  return bytes;
}
}  // namespace

void DecodeTileData(std::string_view text, std::string_view encoding, std::string_view compression,
                    size_t cells, std::vector<uint32_t>& out) {
  out.reserve(out.size() + cells);
  if (encoding == "csv") {
    if (!compression.empty()) throw MapFormatError("CSV tile data cannot be compressed");
    DecodeCsv(text, cells, out);
    return;
  }
  if (encoding != "base64") throw MapFormatError("unknown tile data encoding \"" + std::string(encoding) + "\"");
  if (compression == "zstd") {
    throw MapFormatError("zstd-compressed tile data is not supported: save the map with zlib, gzip or no compression");
  }
  if (!compression.empty() && compression != "zlib" && compression != "gzip") {
    throw MapFormatError("unknown tile data compression \"" + std::string(compression) + "\"");
  }
  std::vector<uint8_t> bytes = DecodeBase64(text);
  if (!compression.empty()) bytes = Inflate(bytes, compression == "gzip", cells * kGidBytes);
  if (bytes.size() != cells * kGidBytes) {
    if (bytes.size() % kGidBytes != 0) throw MapFormatError("base64 tile data is not a whole number of tiles");
    throw MapFormatError(CountMessage(bytes.size() / kGidBytes, cells));
  }
  AppendGids(bytes.data(), cells, out);
}
