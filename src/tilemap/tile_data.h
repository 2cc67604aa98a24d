#pragma once
// The cells of a tile layer (or of one chunk of an infinite map) as Tiled
// writes them: CSV text, or base64 of little-endian 32-bit gids, raw or
// compressed with zlib or gzip.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// Decodes `text` into exactly `cells` gids, appended to `out`. `encoding` is
// "csv" or "base64"; `compression` "", "zlib" or "gzip" (base64 only). Data
// of another length, or compressed data that expands beyond it, throws
// MapFormatError; memory never grows past `cells` gids.
void DecodeTileData(std::string_view text, std::string_view encoding, std::string_view compression,
                    size_t cells, std::vector<uint32_t>& out);
