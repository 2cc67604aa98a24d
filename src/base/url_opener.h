#pragma once
// The desktop's URL opener (xdg-open), started without a shell and reaped
// without blocking the frame.
#include <string>

enum class UrlOpenResult {
  kStarted,
  kOptionLike,   // starts with '-': the opener would read it as an option
  kTooMany,      // kMaxRunningOpeners are still running; a warning was printed
  kNotStarted,   // the opener could not be started
};

inline constexpr int kMaxRunningOpeners = 64;

UrlOpenResult OpenUrl(const std::string& url);
