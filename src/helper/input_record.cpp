#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/replayed_controller.h"
#include "helper/helper.h"
#include "helper/helper_state.h"
#include "helper/replay_file.h"

namespace Helper {
namespace {
FILE* record_file = nullptr;  // null: not recording
// Line buffering puts each event on disk as it is written: the process leaves
// through _Exit, which flushes no stream of ours.
char record_buffer[BUFSIZ];

// A controller's number in the file: a device's instance id, or the number a
// replay gave it, so that recording a replayed run copies the replay.
int32_t ControllerNumber(int32_t id) {
  return IsReplayedController(id) ? ReplayedControllerNumber(id) : id;
}
}  // namespace

bool StartRecording(const std::string& path, std::string& error) {
  record_file = std::fopen(path.c_str(), "w");
  if (record_file == nullptr) {
    error = std::strerror(errno);
    return false;
  }
  std::setvbuf(record_file, record_buffer, _IOLBF, sizeof(record_buffer));
  return true;
}

// One line per event, "frame;type,items": several lines of one frame replay in
// file order, which keeps the writing free of look-behind.
void RecordEvent(const SDL_Event& event) {
  if (record_file == nullptr) return;
  const int frame = static_cast<int>(helper_state.frame_number);
  switch (event.type) {
    case SDL_QUIT:
      std::fprintf(record_file, "%d;%u\n", frame, event.type);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Repeats and scancodes beyond SDL's range are events the engine ignores.
      const int32_t scancode = EventScancode(event);
      if (event.key.repeat != 0 || scancode < 0 || scancode >= SDL_NUM_SCANCODES) break;
      std::fprintf(record_file, "%d;%u,%d\n", frame, event.type, static_cast<int>(scancode));
      break;
    }
    case SDL_MOUSEMOTION:
      std::fprintf(record_file, "%d;%u,%d,%d\n", frame, event.type, event.motion.x,
                   event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      std::fprintf(record_file, "%d;%u,%u\n", frame, event.type,
                   static_cast<unsigned>(event.button.button));
      break;
    case SDL_MOUSEWHEEL:
      // Nine significant digits bring a float back bit for bit.
      std::fprintf(record_file, "%d;%u,%.9g\n", frame, event.type,
                   static_cast<double>(event.wheel.preciseY));
      break;
    case SDL_CONTROLLERAXISMOTION:
      std::fprintf(record_file, "%d;%u,%d,%u,%d\n", frame, event.type,
                   ControllerNumber(event.caxis.which), static_cast<unsigned>(event.caxis.axis),
                   static_cast<int>(event.caxis.value));
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      std::fprintf(record_file, "%d;%u,%d,%u\n", frame, event.type,
                   ControllerNumber(event.cbutton.which), static_cast<unsigned>(event.cbutton.button));
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      // A device is announced by its index; its other events name its instance.
      const int32_t which = event.cdevice.which;
      const int32_t id = IsReplayedController(which) ? which : SDL_JoystickGetDeviceInstanceID(which);
      if (id == -1 && !IsReplayedController(which)) break;
      std::fprintf(record_file, "%d;%u,%d\n", frame, event.type, ControllerNumber(id));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      std::fprintf(record_file, "%d;%u,%d\n", frame, event.type, ControllerNumber(event.cdevice.which));
      break;
    default:
      // Window, text and other device events: the engine acts on none of them.
      break;
  }
}

}  // namespace Helper
