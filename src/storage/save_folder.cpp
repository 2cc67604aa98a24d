/*
 * Decides where saves live and which names a save or game id may have. ConfigureSaveFolder gathers
 * the override stored by SetSaveDirOverride, the harness flag, XDG_DATA_HOME, HOME and the game id
 * into SaveFolderInputs. It passes them to ChooseSaveFolder and keeps the folder and its problem
 * in one file-level state, which SaveFolder and SaveFolderProblem return by reference. So an
 * override set after ConfigureSaveFolder has no effect until it runs again, and before the first
 * run the folder is empty and the problem says it is not set.
 */
#include "storage/save_folder.h"

#include <cstdlib>
#include <utility>

#include "base/game_folder.h"

namespace {
constexpr size_t kMaxNameLength = 64;

// Plain byte ranges: only ASCII letters and digits pass, whatever the locale, and any byte of a
// multi-byte character fails.
bool IsNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

struct SaveFolderState {
  std::string override_dir;
  std::string folder;
  std::string problem = "the save folder is not set";
};
SaveFolderState save_folder_state;
}  // namespace

bool IsValidSaveName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    if (!IsNameByte(c)) return false;
  }
  return true;
}

std::string GameIdFromTitle(std::string_view title) {
  // Cut first, then replace, so the result always passes IsValidSaveName: "My Game!" gives
  // "My_Game_", a 70-byte title keeps its first 64 bytes.
  std::string id(title.substr(0, kMaxNameLength));
  for (char& c : id) {
    if (!IsNameByte(c)) c = '_';
  }
  return id.empty() ? "untitled" : id;
}

std::string ChooseSaveFolder(const SaveFolderInputs& inputs, std::string& problem) {
  problem.clear();
  // The override wins over the harness, browser and environment alike.
  if (!inputs.save_dir.empty()) return inputs.save_dir;
  if (inputs.harness) return GameFolder::kHarnessSavesFolder;
  if (inputs.browser) return std::string(kBrowserSaveRoot) + "/" + inputs.game_id;
  std::string data_home;
  // The base directory specification says a relative XDG_DATA_HOME is invalid
  // and must be ignored.
  if (!inputs.data_home.empty() && inputs.data_home[0] == '/') {
    data_home = inputs.data_home;
  } else if (!inputs.home.empty()) {
    data_home = inputs.home + "/.local/share";
  } else {
    // ChooseSaveFolder cleared `problem` on entry, so it is set only on this path.
    problem = "neither XDG_DATA_HOME nor HOME is set; set TROUPE_SAVE_DIR to name the save folder";
    return "";
  }
  // HOME=/home/p with no XDG_DATA_HOME and game id "demo" gives /home/p/.local/share/troupe/demo.
  return data_home + "/troupe/" + inputs.game_id;
}

void SetSaveDirOverride(std::string absolute_dir) {
  save_folder_state.override_dir = std::move(absolute_dir);
}

void ConfigureSaveFolder(bool harness, const std::string& game_id) {
  SaveFolderInputs inputs;
  inputs.save_dir = save_folder_state.override_dir;
  inputs.harness = harness;
  if (const char* data_home = std::getenv("XDG_DATA_HOME")) inputs.data_home = data_home;
  if (const char* home = std::getenv("HOME")) inputs.home = home;
  inputs.game_id = game_id;
#ifdef __EMSCRIPTEN__
  inputs.browser = true;
#endif
  // On success ChooseSaveFolder clears the problem, replacing "not set"; each call recomputes both
  // from the current environment.
  save_folder_state.folder = ChooseSaveFolder(inputs, save_folder_state.problem);
}

const std::string& SaveFolder() { return save_folder_state.folder; }

const std::string& SaveFolderProblem() { return save_folder_state.problem; }
