#include "input/unknown_names.h"

#include <iostream>
#include <set>

#include "base/closest_names.h"

namespace Input {
namespace {
// Unknown names warned about; past this many a script is making names up.
constexpr size_t kMaxWarnedNames = 64;
// Longer unknown names are remembered by their first bytes only.
constexpr size_t kWarnedNameBytes = 256;

// Names already warned about (long ones by their first bytes), so that a query
// made every frame warns once; looked up by view, so a repeat allocates nothing.
std::set<std::string, std::less<>> warned_names;
}  // namespace

void WarnUnknownName(const char* kind, std::string_view name,
                     std::vector<std::string> (*known_names)(), const char* outcome) {
  if (warned_names.size() >= kMaxWarnedNames) return;
  const std::string_view remembered = name.substr(0, kWarnedNameBytes);
  if (warned_names.find(remembered) != warned_names.end()) return;
  warned_names.emplace(remembered);
  std::cerr << "warning: " << MissingNameNote(kind, name, known_names()) << " (" << outcome << ")"
            << std::endl;
}

void ForgetWarnedNames() { warned_names.clear(); }

}  // namespace Input
