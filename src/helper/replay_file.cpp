#include "helper/replay_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "base/numbers.h"
#include "base/replayed_controller.h"

namespace Helper {
namespace {
// Items are converted the way std::stoi and std::stof do: leading white space
// skipped, an optional sign, the longest number that follows, the rest ignored.
// Text that does not start with a number, or a value that does not fit, fails.
bool ToInt32(std::string_view text, int32_t& value) {
  const std::string item(text);
  char* end = nullptr;
  errno = 0;
  const long parsed = std::strtol(item.c_str(), &end, 10);
  if (end == item.c_str() || errno == ERANGE) return false;
  if (parsed < std::numeric_limits<int32_t>::min() || parsed > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  value = static_cast<int32_t>(parsed);
  return true;
}

bool ToFloat(std::string_view text, float& value) {
  const std::string item(text);
  char* end = nullptr;
  errno = 0;
  const float parsed = std::strtof(item.c_str(), &end);
  if (end == item.c_str() || errno == ERANGE) return false;
  value = parsed;
  return true;
}

// Splits `text` at its first `separator`: returns the part before it and leaves
// the part after it in `text`. `more` tells whether a separator was found.
std::string_view TakeUntil(std::string_view& text, char separator, bool& more) {
  const size_t at = text.find(separator);
  more = at != std::string_view::npos;
  const std::string_view head = more ? text.substr(0, at) : text;
  text = more ? text.substr(at + 1) : std::string_view();
  return head;
}

// Reads the next needed item of an event field; false when it is absent, empty
// or not a number.
bool NextInt(std::string_view& rest, bool& more, int32_t& value) {
  if (!more) return false;
  const std::string_view item = TakeUntil(rest, ',', more);
  return !item.empty() && ToInt32(item, value);
}

bool NextFloat(std::string_view& rest, bool& more, float& value) {
  if (!more) return false;
  const std::string_view item = TakeUntil(rest, ',', more);
  return !item.empty() && ToFloat(item, value);
}

// One event field: "type" or "type,item,...". False when the field is dropped.
bool ParseEventField(std::string_view field, SDL_Event& event) {
  bool more = false;
  const std::string_view type_text = TakeUntil(field, ',', more);
  // A line ending in "\r\n" leaves the carriage return in its last type item.
  std::string type_item;
  for (char c : type_text) {
    if (c != '\r') type_item += c;
  }
  int32_t type = 0;
  if (type_item.empty() || !ToInt32(type_item, type)) return false;

  std::memset(&event, 0, sizeof(event));
  event.type = static_cast<Uint32>(type);
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int32_t scancode = 0;
      if (!NextInt(field, more, scancode)) return false;
      SetEventScancode(event, scancode);
      return true;
    }
    case SDL_MOUSEMOTION: {
      int32_t x = 0, y = 0;
      if (!NextInt(field, more, x) || !NextInt(field, more, y)) return false;
      event.motion.x = x;
      event.motion.y = y;
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int32_t button = 0;
      if (!NextInt(field, more, button)) return false;
      event.button.button = Low8(button);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      float amount = 0.0f;
      if (!NextFloat(field, more, amount)) return false;
      event.wheel.preciseY = amount;
      return true;
    }
    // Controllers are named by their number in the file, 0 or more, kept apart
    // from SDL's own (base/replayed_controller.h); values outside what SDL
    // reports are dropped like any unreadable event.
    case SDL_CONTROLLERAXISMOTION: {
      int32_t controller = 0, axis = 0, value = 0;
      if (!NextInt(field, more, controller) || !NextInt(field, more, axis) ||
          !NextInt(field, more, value)) {
        return false;
      }
      if (controller < 0 || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX || value < INT16_MIN ||
          value > INT16_MAX) {
        return false;
      }
      event.caxis.which = ReplayedControllerId(controller);
      event.caxis.axis = static_cast<Uint8>(axis);
      event.caxis.value = static_cast<Sint16>(value);
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int32_t controller = 0, button = 0;
      if (!NextInt(field, more, controller) || !NextInt(field, more, button)) return false;
      if (controller < 0 || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return false;
      event.cbutton.which = ReplayedControllerId(controller);
      event.cbutton.button = static_cast<Uint8>(button);
      event.cbutton.state = event.type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED: {
      int32_t controller = 0;
      if (!NextInt(field, more, controller) || controller < 0) return false;
      event.cdevice.which = ReplayedControllerId(controller);
      return true;
    }
    // SDL reads a message pointer out of a queued window-manager event, and a
    // queued poll sentinel cuts the frame's polling short: neither may be pushed.
    case SDL_SYSWMEVENT:
    case SDL_POLLSENTINEL:
      return false;
    default:
      return true;
  }
}
}  // namespace

bool ParseReplayLine(std::string_view line, int32_t& frame, std::vector<SDL_Event>& events) {
  bool more = false;
  const std::string_view frame_field = TakeUntil(line, ';', more);
  int32_t parsed_frame = 0;
  if (!ToInt32(frame_field, parsed_frame)) return false;
  frame = parsed_frame;
  while (more) {
    const std::string_view field = TakeUntil(line, ';', more);
    SDL_Event event;
    if (ParseEventField(field, event)) events.push_back(event);
  }
  return true;
}

void ParseReplayStream(std::istream& in, ReplayEvents& replay) {
  // Read in blocks rather than with getline, so that a file without line
  // breaks (or an endless one) never grows one string without bound: a line
  // longer than kMaxReplayLineBytes is skipped like any other invalid line.
  std::string line;
  bool too_long = false;
  std::vector<SDL_Event> events;
  auto finish_line = [&]() {
    int32_t frame = 0;
    events.clear();
    if (!too_long && ParseReplayLine(line, frame, events)) {
      std::vector<SDL_Event>& queue = replay[frame];
      queue.insert(queue.end(), events.begin(), events.end());
    }
    line.clear();
    too_long = false;
  };
  char block[4096];
  while (in.read(block, sizeof(block)) || in.gcount() > 0) {
    const std::string_view chunk(block, static_cast<size_t>(in.gcount()));
    size_t start = 0;
    while (start < chunk.size()) {
      const size_t end = chunk.find('\n', start);
      const std::string_view piece =
          chunk.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
      if (line.size() + piece.size() > kMaxReplayLineBytes) {
        too_long = true;
      } else if (!too_long) {
        line.append(piece);
      }
      if (end == std::string_view::npos) break;
      finish_line();
      start = end + 1;
    }
  }
  // As with getline, a last line without its line break still counts.
  if (!line.empty() || too_long) finish_line();
}

void SetEventScancode(SDL_Event& event, int32_t scancode) {
  static_assert(sizeof(event.key.keysym.scancode) == sizeof(int32_t));
  std::memcpy(&event.key.keysym.scancode, &scancode, sizeof(scancode));
}

int32_t EventScancode(const SDL_Event& event) {
  int32_t scancode = 0;
  std::memcpy(&scancode, &event.key.keysym.scancode, sizeof(scancode));
  return scancode;
}

}  // namespace Helper
