/*
 * Suggests intended names when a lookup fails. NameDistance is an edit distance that ignores ASCII
 * case. ClosestNames keeps the candidates within a third of the longer length, or related by
 * prefix, and sorts them by distance and then name. MissingNameNote turns those suggestions into a
 * message, or lists up to ten existing names when none is close. FileStemsIn collects the sorted
 * stems of regular files in a game folder, as candidates for such lookups.
 */
#include "base/closest_names.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "base/game_files.h"

namespace {
// Longer names are skipped, so the distance table is at most 257 entries wide.
constexpr size_t kLongestComparedName = 256;
constexpr size_t kListedNames = 10;
constexpr size_t kFolderNameLimit = 10000;

// Only A–Z are folded, so case is ignored for ASCII letters only.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (Lower(text[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }
}  // namespace

// For example, "Jump" vs "jmp" is 1 (delete 'u'), and "Jump" vs "jump" is 0.
size_t NameDistance(std::string_view a, std::string_view b) {
  // Two rows of the classic table.
  std::vector<size_t> previous(b.size() + 1);
  std::vector<size_t> current(b.size() + 1);
  // Row 0: reaching b's first j bytes from an empty prefix of a costs j insertions.
  for (size_t j = 0; j <= b.size(); ++j) previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t substitution = previous[j - 1] + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
      // These are deletion, insertion and substitution, in that order.
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
    }
    // After the swap, previous holds row i, so once the loop ends it is the last row; when a is
    // empty it stays row 0 and gives b.size().
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::vector<std::string> ClosestNames(std::string_view wanted,
                                      const std::vector<std::string>& candidates, size_t limit) {
  std::vector<std::pair<size_t, const std::string*>> close;
  // An empty or overlong wanted name gets no suggestions.
  if (wanted.empty() || wanted.size() > kLongestComparedName) return {};
  for (const std::string& name : candidates) {
    if (name.empty() || name.size() > kLongestComparedName || name == wanted) continue;
    const size_t longer = std::max(name.size(), wanted.size());
    // For "esc" vs "escape": longer is 6, bound 2 and gap 3, so only the prefix rule keeps it,
    // with distance 3.
    const size_t bound = std::max<size_t>(1, longer / 3);
    const size_t gap = name.size() > wanted.size() ? name.size() - wanted.size()
                                                   : wanted.size() - name.size();
    // "esc" for "escape": too many edits, plainly meant. Below 3 bytes a prefix says little.
    const bool prefix =
        std::min(name.size(), wanted.size()) >= 3 &&
        (StartsWithIgnoringCase(name, wanted) || StartsWithIgnoringCase(wanted, name));
    // A length gap beyond the bound already rules the name out, unless it is a prefix.
    if (gap > bound && !prefix) continue;
    const size_t distance = NameDistance(wanted, name);
    // A prefix is kept whatever its distance.
    if (distance <= bound || prefix) close.emplace_back(distance, &name);
  }
  std::sort(close.begin(), close.end(), [](const auto& a, const auto& b) {
    // Ties are ordered by name, so the output does not depend on candidate order.
    return a.first != b.first ? a.first < b.first : *a.second < *b.second;
  });
  // The same name in other case is plainly the one meant: offer it alone.
  if (!close.empty() && close.front().first == 0) {
    // Exact matches were skipped above, so distance 0 means the same name in other case; every
    // later, farther entry is dropped.
    close.erase(std::find_if(close.begin(), close.end(), [](const auto& c) { return c.first > 0; }),
                close.end());
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < close.size() && i < limit; ++i) names.push_back(*close[i].second);
  return names;
}

std::string MissingNameNote(const std::string& kind, std::string_view wanted,
                            const std::vector<std::string>& candidates) {
  // With kind "audio clip", wanted "jmp" and candidates {"jump","shoot"}: "jump" is 1 ≤ bound 1,
  // while "shoot" has gap 2 > 1, so the note reads: no audio clip is named "jmp"; did you mean
  // "jump"?
  std::string note = "no " + kind + " is named " + Quoted(wanted) + "; ";
  std::vector<std::string> close = ClosestNames(wanted, candidates);
  if (!close.empty()) {
    note += "did you mean ";
    for (size_t i = 0; i < close.size(); ++i) {
      // Joins as "a", "b" or "c".
      if (i > 0) note += i + 1 == close.size() ? " or " : ", ";
      note += Quoted(close[i]);
    }
    return note + "?";
  }
  if (candidates.empty()) return note + "there is none";
  std::vector<std::string> sorted = candidates;
  std::sort(sorted.begin(), sorted.end());
  note += "the existing ones are ";
  for (size_t i = 0; i < sorted.size() && i < kListedNames; ++i) {
    if (i > 0) note += ", ";
    note += Quoted(sorted[i]);
  }
  // With 13 names, the note lists ten and adds " and 3 more".
  if (sorted.size() > kListedNames) {
    note += " and " + std::to_string(sorted.size() - kListedNames) + " more";
  }
  return note;
}

std::vector<std::string> FileStemsIn(const std::string& folder, const std::string& extension) {
  namespace fs = std::filesystem;
  std::vector<std::string> stems;
  for (const std::string& file : ListGameFolder(folder)) {
    // The check comes before adding, so at most 10000 stems are kept, taken in ListGameFolder's
    // order.
    if (stems.size() == kFolderNameLimit) break;
    if (GameFileKindOf(folder + "/" + file) != GameFileKind::kRegularFile) continue;
    const fs::path name(file);
    // An empty extension keeps every regular file; otherwise it must match the path's extension,
    // dot included, e.g. ".lua".
    if (!extension.empty() && name.extension() != extension) continue;
    stems.push_back(name.stem().string());
  }
  // Sorting happens after the cap, so the cap decides which stems are kept, not the sorted order.
  std::sort(stems.begin(), stems.end());
  return stems;
}
