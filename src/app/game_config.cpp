/*
 * Reads game.config and the optional rendering.config into a StartupConfig of plain values.
 * ReadStartupConfig drives it: game.config is parsed first, rendering.config is read whole, then
 * the game's own keys in order, so the title is known before the game_id that may be derived from
 * it. A file that is not an object or a game_id that is not a valid save name ends the process
 * through ExitWithMessage, and the Json helpers are handed the key and file to name for a mistyped
 * value. A problem with initial_scene is stored, not acted on.
 */
#include "app/game_config.h"

#include <filesystem>

#include <rapidjson/document.h>

#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/json_file.h"
#include "base/numbers.h"
#include "base/process_exit.h"
#include "storage/save_folder.h"

namespace {
// The file as one JSON object; anything else ends the process.
void ReadObjectFile(const char* path, rapidjson::Document& document) {
  ReadJsonFile(path, document);
  if (!document.IsObject()) {
    ExitWithMessage(std::string("error: ") + path + " must hold an object\n");
  }
}

// An absent key leaves `value` as it was, so the caller's default survives; only
// rendering.config's keys come through here, hence the file named to JsonInt.
void ReadOptionalInt(const rapidjson::Document& document, const char* key, int& value) {
  if (document.HasMember(key)) value = JsonInt(document[key], key, GameFolder::kRenderingConfig);
}

// game_id names the save folder; without it the title, made safe, does.
std::string ReadGameId(const rapidjson::Document& game, const std::string& title) {
  // Only a missing key falls back to the title; a present game_id that fails IsValidSaveName ends
  // the run instead of falling back.
  if (!game.HasMember("game_id")) return GameIdFromTitle(title);
  std::string id = JsonString(game["game_id"], "game_id", GameFolder::kGameConfig);
  if (!IsValidSaveName(id)) {
    ExitWithMessage(std::string("error: game_id in ") + GameFolder::kGameConfig +
                    " must be 1 to 64 letters, digits, - or _\n");
  }
  return id;
}

RenderingConfig ReadRenderingConfig() {
  RenderingConfig config;
  if (!GameFileExists(GameFolder::kRenderingConfig)) return config;
  rapidjson::Document document;
  ReadObjectFile(GameFolder::kRenderingConfig, document);
  // The channels start from the default colour, so a file setting only clear_color_r keeps 255 for
  // green and blue.
  int red = config.clear_color.r, green = config.clear_color.g, blue = config.clear_color.b;
  ReadOptionalInt(document, "x_resolution", config.width);
  ReadOptionalInt(document, "y_resolution", config.height);
  ReadOptionalInt(document, "clear_color_r", red);
  ReadOptionalInt(document, "clear_color_g", green);
  ReadOptionalInt(document, "clear_color_b", blue);
  config.clear_color = SDL_Color{Low8(red), Low8(green), Low8(blue), 255};
  if (document.HasMember("text_smoothing")) {
    config.text_smoothing =
        JsonBool(document["text_smoothing"], "text_smoothing", GameFolder::kRenderingConfig);
  }
  return config;
}
}  // namespace

StartupConfig ReadStartupConfig() {
  const char* path = GameFolder::kGameConfig;
  StartupConfig config;
  rapidjson::Document game;
  ReadObjectFile(path, game);
  config.rendering = ReadRenderingConfig();
  if (game.HasMember("game_title")) {
    config.game.title = JsonString(game["game_title"], "game_title", path);
  }
  // Must follow the title, which it may be built from.
  config.game.game_id = ReadGameId(game, config.game.title);
  if (!game.HasMember("initial_scene")) {
    config.game.initial_scene_problem = "error: initial_scene unspecified";
  } else if (!game["initial_scene"].IsString()) {
    config.game.initial_scene_problem = JsonTypeMessage("initial_scene", path, "a string");
  } else {
    config.game.initial_scene = game["initial_scene"].GetString();
  }
  return config;
}
