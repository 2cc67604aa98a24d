#pragma once
// What the readers of a map throw for content that cannot be used; the map
// reader catches it and reports the text with the file it came from.
#include <stdexcept>
#include <string>

struct MapFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
