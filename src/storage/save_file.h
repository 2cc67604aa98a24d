#pragma once
// Save files: NAME.json in the save folder, replaced whole so that a crash or a
// failed write at any moment leaves either the old file or the new one.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The largest save, in bytes of JSON; a larger file in the folder is not one of ours.
constexpr size_t kMaxSaveBytes = 16 * 1024 * 1024;

// The steps of a write, for the fault seam below.
enum class SaveStep { kCreateFolder, kCreateTemp, kWrite, kSync, kRename, kSyncFolder };

// Test seam: when set, called before each step of a write; a nonzero result is
// taken as the errno that step failed with (ENOSPC, EROFS, EIO...).
using SaveFaultHook = int (*)(SaveStep step);
void SetSaveFaultHook(SaveFaultHook hook);

// Writes `bytes` as save `name` (a valid save name) in `folder`, making the
// folder when missing: a temporary file in the same folder, flushed to disk,
// renamed over NAME.json, then the folder flushed. Returns an empty string on
// success, else why it failed; the old save is then untouched.
std::string WriteSaveFile(const std::string& folder, std::string_view name, std::string_view bytes);

struct SaveFileRead {
  enum class Result { kMissing, kRead, kTooLarge, kFailed };
  Result result = Result::kMissing;
  std::string bytes;    // kRead: the whole file
  std::string problem;  // kFailed: why (not a regular file, no permission...)
};
// Reads save `name`, at most kMaxSaveBytes of it.
SaveFileRead ReadSaveFile(const std::string& folder, std::string_view name);

// Moves a save that is not valid aside as NAME.corrupt (NAME.corrupt.2, .3...
// when that is taken: an older one is never replaced). Returns the new file
// name, or empty with `problem` set.
std::string MoveSaveAside(const std::string& folder, std::string_view name, std::string& problem);

// Removes save `name`. True when there was one; false when there was none or
// the removal failed, `problem` then saying why.
bool DeleteSaveFile(const std::string& folder, std::string_view name, std::string& problem);

// The names of the saves in `folder` (regular files NAME.json with a valid
// name), sorted byte by byte; empty when the folder does not exist.
std::vector<std::string> ListSaveFiles(const std::string& folder, std::string& problem);
