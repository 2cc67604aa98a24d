#pragma once
// The warning for a name that Input does not know (a key, a controller button
// or axis), written once per name to standard error with the closest names.
#include <string>
#include <string_view>
#include <vector>

namespace Input {

// Writes "warning: no <kind> is named "<name>"; did you mean ...? (<outcome>)"
// the first time `name` comes; `known_names` lists the valid names, asked only
// then, so that a repeated query costs a lookup and no allocation.
void WarnUnknownName(const char* kind, std::string_view name,
                     std::vector<std::string> (*known_names)(), const char* outcome);
// Forgets which names were warned about (Init).
void ForgetWarnedNames();

}  // namespace Input
