// Controller events and queries on any bytes: attachments, removals, buttons and
// axes on ids the bytes pick (replayed and device ids, in and out of range), a
// mapping file made of the bytes, then queries with a name made of them.
#include <cstddef>
#include <cstdint>
#include <string>

#include <SDL2/SDL.h>

#include "input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The mapping reader is SDL's; the engine hands it the game's file as it is.
  SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(data, static_cast<int>(size)), 1);
  Input::Init();
  for (size_t i = 0; i + 3 < size && i < 64; i += 4) {
    const int which = static_cast<int8_t>(data[i + 1]);  // replayed ids are negative
    const int item = static_cast<int8_t>(data[i + 2]);
    const int value = static_cast<int16_t>(data[i + 2] << 8 | data[i + 3]);
    switch (data[i] % 5) {
      case 0: Input::OnControllerAttached(-1 - (which & 0x3F)); break;
      case 1: Input::OnControllerRemoved(which); break;
      case 2: Input::OnControllerButton(which, item, true); break;
      case 3: Input::OnControllerButton(which, item, false); break;
      default: Input::OnControllerAxis(which, item, value); break;
    }
    if (data[i] % 7 == 0) Input::LateUpdate();
  }
  const std::string name(reinterpret_cast<const char*>(data), size);
  for (int controller = 0; controller <= 17; ++controller) {
    const bool held = Input::GetButton(name, controller);
    const bool down = Input::GetButtonDown(name, controller);
    const bool up = Input::GetButtonUp(name, controller);
    if (down && (!held || up)) __builtin_trap();  // just down is held, never just up
    for (const char* axis : {"leftx", "righttrigger"}) {
      const float reading = Input::GetAxis(axis, controller);
      if (!(reading >= -1.0f && reading <= 1.0f)) __builtin_trap();
    }
  }
  if (Input::GetControllerCount() > 16) __builtin_trap();
  Input::LateUpdate();
  return 0;
}
