#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/replayed_controller.h"
#include "base/process_exit.h"
#include "helper/helper.h"
#include "helper/helper_state.h"
#include "helper/replay_file.h"

namespace Helper {
namespace {
FILE* record_file = nullptr;  // null: not recording
std::string record_name;      // as the user wrote it
// Line buffering puts each event on disk as it is written: the process leaves
// through _Exit, which flushes no stream of ours.
char record_buffer[BUFSIZ];

// A controller's number in the file: a device's instance id, or the number a
// replay gave it, so that recording a replayed run copies the replay.
int32_t ControllerNumber(int32_t id) {
  return IsReplayedController(id) ? ReplayedControllerNumber(id) : id;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the target without truncating it and without blocking (a FIFO with no
// reader would hold start-up for ever), then judges what was opened.
int OpenTarget(const std::string& path, std::string& error) {
  const char* kNotRegular = "not a regular file";
  struct stat named;
  if (::stat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
    error = kNotRegular;
    return -1;
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno == ENXIO ? kNotRegular : std::strerror(errno);
    return -1;
  }
  struct stat opened;
  struct stat replay;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    error = kNotRegular;
  } else if (::stat(ReplayFilePath().c_str(), &replay) == 0 && SameFile(opened, replay)) {
    // Recording over it would empty the input before the first poll reads it.
    error = "it is the replay file this run reads (" + ReplayFilePath() + ")";
  } else if (::ftruncate(fd, 0) != 0) {
    error = std::strerror(errno);
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  ::close(fd);
  return -1;
}

// A recording with lines missing would replay another run: say so at once,
// keep the lines already written, and make the run's exit code show it.
void StopRecordingAfterFailure(int error) {
  std::cerr << "troupe: cannot write the recording " << record_name << " at frame "
            << helper_state.frame_number << ": " << std::strerror(error)
            << "; recording stopped, the run will exit with code " << kExitToolFailed
            << std::endl;
  std::fclose(record_file);
  record_file = nullptr;
  RaiseExitCode(kExitToolFailed);
}
}  // namespace

bool StartRecording(const std::string& path, const std::string& name, std::string& error) {
  const int fd = OpenTarget(path, error);
  if (fd < 0) return false;
  record_file = ::fdopen(fd, "w");
  if (record_file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  record_name = name;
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
  // Each line went to the file as it ended (line buffering), so the stream's
  // error flag tells whether it is on disk.
  if (std::ferror(record_file)) StopRecordingAfterFailure(errno);
}

}  // namespace Helper
