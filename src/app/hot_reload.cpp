/*
 * Watches the resources folder while the game runs and applies edits file by file at the start of
 * each frame. StartHotReload sets up one FileWatch, and only when the game runs from a real
 * folder. ApplyResourceChanges polls that watch and hands each changed path to Reload. Reload
 * picks the resource kind from the folder that directly holds the file. A component type, template
 * or scene that fails to load leaves the old version in place, with a line on standard error.
 */
#include "app/hot_reload.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio.h"
#include "base/file_watch.h"
#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/json_file.h"
#include "render/image_cache.h"
#include "render/text_draw.h"
#include "scene/actor.h"
#include "scene/actor_registry.h"
#include "scene/templates.h"
#include "scripting/scripting.h"

namespace {
struct HotReloadState {
  // Stays null when the game runs from an archive, when resources/ is missing, or when Start
  // fails, so ApplyResourceChanges then does nothing.
  std::unique_ptr<FileWatch> watch;  // null: not watching
  std::vector<std::string> changed;  // kept between frames for its storage
};
HotReloadState hot_reload;

// The folder of `kind` holds `path` directly.
bool IsIn(const GameFolder::ResourceFolder& kind, const std::filesystem::path& path) {
  // Only an exact parent match counts, so a file in a subfolder of a resource folder matches no
  // branch in Reload and is ignored.
  return path.parent_path() == kind.folder;
}

// Editors' own files (".Player.lua.swp", "Player.lua~") are not the game's.
bool IsEditorFile(const std::string& name) {
  // An empty name, as for a path ending in '/', is skipped too.
  return name.empty() || name.front() == '.' || name.back() == '~';
}

void Reloaded(const std::string& path) { std::cerr << "reloaded " << path << std::endl; }

void KeptOld(const std::string& path, const std::string& reason) {
  std::cerr << "not reloaded " << path << ": " << reason << "; the old version stays"
            << std::endl;
}

void Reload(const std::string& changed) {
  const std::filesystem::path path(changed);
  const std::string name = path.filename().string();
  if (IsEditorFile(name)) return;
  const std::string stem = path.stem().string();
  std::string error;
  if (IsIn(GameFolder::kComponentTypes, path)) {
    if (!ReloadComponentType(changed, error)) return KeptOld(changed, error);
    Reloaded(changed);
    // Components are refreshed only after their type reloads; on failure the early return keeps
    // them on the old type.
    RefreshComponentsOfType(stem);
  } else if (IsIn(GameFolder::kImages, path) && path.extension() == GameFolder::kImages.extension) {
    ReloadImage(stem);
    Reloaded(changed);
  } else if (IsIn(GameFolder::kFonts, path) && path.extension() == GameFolder::kFonts.extension) {
    // Every font is reloaded, not just the changed file's stem.
    ReloadFonts();
    Reloaded(changed);
  } else if (IsIn(GameFolder::kAudio, path)) {
    Audio::ReloadClip(changed);
    Reloaded(changed);
  } else if (IsIn(GameFolder::kActorTemplates, path)) {
    if (!ReloadTemplate(changed, error)) return KeptOld(changed, error);
    Reloaded(changed);
  } else if (IsIn(GameFolder::kScenes, path) && path.extension() == GameFolder::kScenes.extension &&
             stem == GetCurrentScene()) {
    // A scene that does not parse would end the game as it loads.
    rapidjson::Document document;
    // The document is parsed only as a check and then dropped.
    if (!TryReadJsonFile(changed, document, error)) return KeptOld(changed, error);
    LoadSceneLater(stem);
    Reloaded(changed);
  }
}
}  // namespace

void StartHotReload() {
  std::string root(GameFolder::kResources);
  // A trailing slash is dropped, so "resources/" becomes "resources".
  if (!root.empty() && root.back() == '/') root.pop_back();
  // An archive does not change under a running game; a folder without
  // resources/ stops the run on its own.
  std::error_code ec;
  // With the error_code form, a failed stat counts as "not a folder" instead of throwing.
  if (GameRunsFromArchive() || !std::filesystem::is_directory(root, ec)) return;
  auto watch = std::make_unique<FileWatch>();
  std::string error;
  if (!watch->Start(root, error)) {
    std::cerr << "warning: files are not reloaded while the game runs: " << error << std::endl;
    return;
  }
  hot_reload.watch = std::move(watch);
}

void ApplyResourceChanges() {
  if (hot_reload.watch == nullptr) return;
  // The vector is emptied so only this poll's paths are reloaded, while its storage is kept.
  hot_reload.changed.clear();
  hot_reload.watch->Poll(hot_reload.changed);
  for (const std::string& path : hot_reload.changed) Reload(path);
}
