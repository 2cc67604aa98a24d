/*
 * Builds resource paths and frame file names from the layout in game_folder.h, and parses frame
 * names back. FrameOfFileName accepts only a name that FrameFileName writes, so formatting and
 * parsing give one name for each frame.
 */
#include "base/game_folder.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "base/closest_names.h"

namespace GameFolder {
namespace {
constexpr std::string_view kFramePrefix = "frame_";
// Ten digits hold every non-negative 32-bit frame number.
constexpr size_t kMaxFrameDigits = 10;
}  // namespace

std::string ResourcePath(const ResourceFolder& kind, std::string_view name) {
  std::string path(kind.folder);
  path += '/';
  path += name;
  path += kind.extension;
  return path;
}

void NormalResourcePath(const ResourceFolder& kind, std::string_view name, std::string& path) {
  path.assign(kind.folder);
  path.push_back('/');
  for (char c : name) {
    // A '/' is dropped only right after another '/'. The folder is already followed by one, so the
    // name's leading slashes vanish: "//big" gives "resources/images/big.png".
    if (c == '/' && path.back() == '/') continue;
    path.push_back(c);
  }
  path.append(kind.extension);
}

std::vector<std::string> ResourceNames(const ResourceFolder& kind) {
  return FileStemsIn(kind.folder, kind.extension);
}

int FormatFrameFileName(char* out, size_t size, int32_t frame, const char* suffix) {
  // %05d pads to five digits but never cuts: frame 42 gives "frame_00042", and 123456 gives
  // "frame_123456".
  return std::snprintf(out, size, "%.*s%05d%s", static_cast<int>(kFramePrefix.size()),
                       kFramePrefix.data(), static_cast<int>(frame), suffix);
}

std::string FrameFileName(int32_t frame, const char* suffix) {
  char name[64];
  FormatFrameFileName(name, sizeof(name), frame, suffix);
  return name;
}

std::optional<int32_t> FrameOfFileName(std::string_view name, const char* suffix) {
  const std::string_view tail(suffix);
  // Requiring more length than prefix plus suffix leaves at least one digit.
  if (name.size() <= kFramePrefix.size() + tail.size() || !name.starts_with(kFramePrefix) ||
      !name.ends_with(tail)) {
    return std::nullopt;
  }
  const std::string_view digits =
      name.substr(kFramePrefix.size(), name.size() - kFramePrefix.size() - tail.size());
  if (digits.size() > kMaxFrameDigits ||
      digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  long long frame = 0;
  for (char digit : digits) frame = frame * 10 + (digit - '0');
  // Ten digits keep frame below 10^10, well inside long long, so only the int32 bound needs a
  // check.
  if (frame > std::numeric_limits<int32_t>::max()) return std::nullopt;
  // Leading zeros beyond the five digits would name the same frame twice.
  if (FrameFileName(static_cast<int32_t>(frame), suffix) != name) return std::nullopt;
  return static_cast<int32_t>(frame);
}

}  // namespace GameFolder
