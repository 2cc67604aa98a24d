// Key-name lookup on any bytes, after key events on scancodes the bytes pick:
// a name answers the same through all three queries' rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input::Init();
  for (size_t i = 0; i + 1 < size && i < 8; i += 2) {
    const int scancode = (data[i] << 8 | data[i + 1]) - 1024;  // in and out of range
    if (i % 4 == 0) {
      Input::OnKeyDown(scancode);
    } else {
      Input::OnKeyUp(scancode);
    }
  }
  const std::string name(reinterpret_cast<const char*>(data), size);
  const bool held = Input::GetKey(name);
  const bool down = Input::GetKeyDown(name);
  const bool up = Input::GetKeyUp(name);
  if (down && (!held || up)) __builtin_trap();  // just down is held, never just up
  Input::LateUpdate();
  return 0;
}
