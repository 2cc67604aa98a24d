#include "render/sheet_cache.h"

#include <memory>
#include <string>

#include <rapidjson/document.h>

#include "base/closest_names.h"
#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/json_file.h"
#include "base/process_exit.h"
#include "render/image_cache.h"

namespace {
// One sheet per image name a frame function used, as the image cache keeps
// one texture per name. Sheets never move, so requests may point at them.
struct SheetCache {
  StringViewMap<std::unique_ptr<SpriteSheet>> sheets;
  // The last sheet found: games draw one sheet many times in a row. The key
  // of a map node never moves.
  const std::string* last_name = nullptr;
  const SpriteSheet* last_sheet = nullptr;
};
SheetCache cache;

std::unique_ptr<SpriteSheet> LoadSpriteSheet(const std::string& image_name) {
  int width = 0, height = 0;
  TextureSize(GetImage(image_name), width, height);  // a missing image ends the run here
  auto sheet = std::make_unique<SpriteSheet>();
  const std::string path =
      GameFolder::ResourcePath(GameFolder::kSheetDescriptions, image_name);
  if (!GameFileExists(path)) {
    *sheet = WholeImageSheet(width, height);
    return sheet;
  }
  rapidjson::Document description;
  ReadJsonFile(path, description);  // a parse error ends the run with its line and column
  std::string message;
  if (!ReadSpriteSheet(description, width, height, path, *sheet, message)) {
    ExitWithMessage(message);
  }
  return sheet;
}
}  // namespace

const SpriteSheet& GetSpriteSheet(std::string_view image_name) {
  if (cache.last_name != nullptr && *cache.last_name == image_name) return *cache.last_sheet;
  auto found = cache.sheets.find(image_name);
  if (found == cache.sheets.end()) {
    const std::string name(image_name);
    std::unique_ptr<SpriteSheet> sheet = LoadSpriteSheet(name);
    found = cache.sheets.emplace(name, std::move(sheet)).first;
  }
  cache.last_name = &found->first;
  cache.last_sheet = found->second.get();
  return *found->second;
}

int32_t SheetFrameNumber(std::string_view image_name, const SpriteSheet& sheet,
                         const FrameChoice& frame) {
  if (frame.by_name) {
    auto found = sheet.frame_numbers.find(frame.name);
    if (found != sheet.frame_numbers.end()) return found->second;
    ExitWithMessage("error: image " + std::string(image_name) + " has no frame \"" +
                        std::string(frame.name) + "\"",
                    "note: " + MissingNameNote("frame", frame.name, sheet.frame_names));
  }
  if (frame.number >= 0 && frame.number < sheet.frame_count) return frame.number;
  ExitWithMessage("error: image " + std::string(image_name) + " has no frame " +
                      std::to_string(frame.number),
                  "note: its frames are numbered 0 to " + std::to_string(sheet.frame_count - 1));
}

const SheetAnimation& SheetAnimationNamed(std::string_view image_name, const SpriteSheet& sheet,
                                          std::string_view animation_name) {
  auto found = sheet.animations.find(animation_name);
  if (found != sheet.animations.end()) return found->second;
  ExitWithMessage("error: image " + std::string(image_name) + " has no animation \"" +
                      std::string(animation_name) + "\"",
                  "note: " + MissingNameNote("animation", animation_name, sheet.animation_names));
}

size_t SpriteSheetCount() { return cache.sheets.size(); }
