// The game archive check on any bytes: it answers, within the archive bounds,
// without reading outside the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/game_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string problem = CheckGameArchiveBytes(data, size);
  // A passing archive begins with a zip header, as every refusal of a prefix says.
  if (problem.empty() && (size < 4 || data[0] != 'P' || data[1] != 'K')) __builtin_trap();
  return 0;
}
