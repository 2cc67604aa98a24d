#pragma once
// Where a game's saves live, and which names a save may have.
#include <string>
#include <string_view>

// 1 to 64 bytes, each a letter, a digit, '-' or '_': a name that is a file name
// on every system, with no path in it. Save names and game ids follow it.
bool IsValidSaveName(std::string_view name);

// A game id made from a window title: every byte outside the name alphabet
// becomes '_', the result is cut to 64 bytes; an empty title gives "untitled".
std::string GameIdFromTitle(std::string_view title);

// What the folder is chosen from, as read from the environment at start-up.
struct SaveFolderInputs {
  std::string save_dir;       // TROUPE_SAVE_DIR (already absolute); empty: not set
  bool harness = false;       // AUTOGRADER set
  std::string data_home;      // XDG_DATA_HOME; ignored unless absolute
  std::string home;           // HOME
  std::string game_id;        // game.config's game_id, else from the title
  bool browser = false;       // the web build, whose saves go to kBrowserSaveRoot
};

// In a browser, saves live under this folder, which the page keeps in the
// browser's persistent storage (IndexedDB).
inline constexpr char kBrowserSaveRoot[] = "/persistent";

// TROUPE_SAVE_DIR as it is; else "saves" (the current folder's) in harness
// mode; else DATA_HOME/troupe/GAME_ID, DATA_HOME being $XDG_DATA_HOME or
// $HOME/.local/share (in a browser, kBrowserSaveRoot/GAME_ID instead). Empty,
// with `problem` set, when no folder can be named.
std::string ChooseSaveFolder(const SaveFolderInputs& inputs, std::string& problem);

// TROUPE_SAVE_DIR, made absolute where troupe was started (before it enters
// the game folder).
void SetSaveDirOverride(std::string absolute_dir);

// Chooses the folder the Storage functions use, once at start-up, from the
// override, `harness`, XDG_DATA_HOME, HOME and `game_id`. Until then, or when
// no folder can be named, SaveFolder() is empty and SaveFolderProblem() says why.
void ConfigureSaveFolder(bool harness, const std::string& game_id);
const std::string& SaveFolder();
const std::string& SaveFolderProblem();
