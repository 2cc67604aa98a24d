// The replay parser on any bytes: every line is either skipped or queued.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "helper/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  Helper::ReplayEvents replay;
  Helper::ParseReplayStream(in, replay);
  size_t events = 0;
  for (const auto& [frame, queue] : replay) events += queue.size();
  // No line can make more events than it has fields.
  size_t fields = 0;
  for (char c : text) fields += c == ';' ? 1 : 0;
  if (events > fields) __builtin_trap();
  return 0;
}
