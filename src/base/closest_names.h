#pragma once
// "Did you mean" for names a game asked for that do not exist: the closest
// existing ones by edit distance, compared without regard to case.
#include <string>
#include <string_view>
#include <vector>

// Up to `limit` of `candidates` closest to `wanted`, closest first by edit
// distance (ties in byte order); names equal to it but for case, when there are
// any, come alone. A name counts
// as close within max(1, a third of the longer name) edits, or when one name
// of at least 3 bytes starts with the other. Names longer than 256 bytes are never compared.
std::vector<std::string> ClosestNames(std::string_view wanted,
                                      const std::vector<std::string>& candidates,
                                      size_t limit = 3);

// Levenshtein distance of the lower-cased names (ASCII letters only are folded).
size_t NameDistance(std::string_view a, std::string_view b);

// One diagnostic line for a missing name of some kind, without a line break:
//   no image is named "heros"; did you mean "Hero" or "heroes"?
// or, when nothing is close, the existing names (up to 10) or that there are none.
std::string MissingNameNote(const std::string& kind, std::string_view wanted,
                            const std::vector<std::string>& candidates);

// Stems of the regular files in the game's folder `folder` whose extension is `extension` (".png";
// "" takes any), in byte order; empty when the folder cannot be listed. At most 10,000 names.
std::vector<std::string> FileStemsIn(const std::string& folder, const std::string& extension);
