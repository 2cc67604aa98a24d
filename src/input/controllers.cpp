/*
 * Tracks the attached game controllers, both SDL devices and replayed ones identified through
 * ReplayedControllerId, keeping each one's button press states and raw axis values. SDL event
 * handlers find a controller by its id, while script queries name it by a 1-based number in attach
 * order. Button changes are listed in changed_buttons as they happen, and RollOverControllers
 * advances them at the end of the frame. StartControllerDevices loads the mapping file before
 * SDL's controller subsystem starts, and ResetControllers closes every opened device and clears
 * all state.
 */
#include "input/controllers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>

#include "base/game_files.h"
#include "base/regular_file.h"
#include "base/replayed_controller.h"
#include "input/input.h"
#include "input/press_state.h"
#include "input/unknown_names.h"

namespace Input {
namespace {
// More at once than any game needs; attachments past it are ignored, so that a
// replay naming controllers by the thousand costs no more than this.
constexpr size_t kMaxControllers = 16;
// The community mapping file is well under a megabyte; SDL reads it whole.
constexpr Sint64 kMaxMappingFileBytes = 16 * 1024 * 1024;
// SDL reports axes in -32768..32767, so dividing by 32767 maps full deflection to 1.0; -32768
// comes out just below -1, which GetAxis clamps.
constexpr float kAxisScale = 32767.0f;
// Replayed controllers have no device to ask for a name, so GetControllerName returns this one for
// them.
constexpr const char* kReplayedControllerName = "Replayed controller";

struct Controller {
  int id = 0;                              // SDL's instance id, or a replayed one's
  SDL_GameController* device = nullptr;    // null for a replayed controller
  std::string name;
  std::array<PressState, SDL_CONTROLLER_BUTTON_MAX> buttons{};
  std::array<int, SDL_CONTROLLER_AXIS_MAX> axes{};  // SDL's raw values
};

// A change names its controller by id, not by pointer or number, so it is looked up again at
// roll-over and still resolves after another controller is removed and the list shifts.
struct ButtonChange {
  int controller_id;
  int button;
};

// The attached controllers and what changed this frame.
struct ControllerState {
  // A script's controller number is the position here plus one, so removing a controller renumbers
  // every controller after it.
  std::vector<Controller> controllers;  // in attach order
  std::vector<ButtonChange> changed_buttons;
  std::vector<ButtonChange> carried_buttons;  // scratch space of the roll-over
  // Keeps the too-many-controllers warning to once, until ResetControllers clears it.
  bool warned_too_many = false;
};
ControllerState state;

Controller* FindById(int id) {
  for (Controller& controller : state.controllers) {
    if (controller.id == id) return &controller;
  }
  return nullptr;
}

// Example: with two controllers attached, number 2 gives index 1, while 0, any negative number and
// 3 all give null.
Controller* FindByNumber(int number) {
  if (number < 1 || static_cast<size_t>(number) > state.controllers.size()) return nullptr;
  return &state.controllers[static_cast<size_t>(number - 1)];
}

// SDL's names, which are its string forms of the enums (lower-case).
std::vector<std::string> ButtonNames() {
  std::vector<std::string> names;
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    names.emplace_back(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button)));
  }
  return names;
}

std::vector<std::string> AxisNames() {
  std::vector<std::string> names;
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
    names.emplace_back(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis)));
  }
  return names;
}

// Exact and case-sensitive, as key names are (SDL's own lookup ignores case).
int ButtonFromName(std::string_view name) {
  for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
    const char* known = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    if (known != nullptr && name == known) return button;
  }
  WarnUnknownName("controller button", name, &ButtonNames, "Input reads it as never pressed");
  return -1;
}

int AxisFromName(std::string_view name) {
  for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
    const char* known = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(axis));
    if (known != nullptr && name == known) return axis;
  }
  WarnUnknownName("controller axis", name, &AxisNames, "Input reads it as 0");
  return -1;
}

// An unknown name or an unattached number reads as Up, which none of GetButton, GetButtonDown or
// GetButtonUp accepts, so all three return false.
InputState ButtonState(std::string_view name, int number) {
  const int button = ButtonFromName(name);
  Controller* controller = FindByNumber(number);
  if (button < 0 || controller == nullptr) return Up;
  return controller->buttons[static_cast<size_t>(button)].state;
}

void Attach(int id, SDL_GameController* device, std::string name) {
  if (state.controllers.size() >= kMaxControllers) {
    if (!state.warned_too_many) {
      std::cerr << "warning: more than " << kMaxControllers
                << " controllers attached at once; the others are ignored" << std::endl;
      state.warned_too_many = true;
    }
    // A rejected device is closed here, because nothing else would ever close it; replayed
    // controllers have no device to close.
    if (device != nullptr) SDL_GameControllerClose(device);
    return;
  }
  Controller controller;
  controller.id = id;
  controller.device = device;
  controller.name = std::move(name);
  state.controllers.push_back(std::move(controller));
}
}  // namespace

void ResetControllers() {
  for (Controller& controller : state.controllers) {
    if (controller.device != nullptr) SDL_GameControllerClose(controller.device);
  }
  state.controllers.clear();
  state.controllers.reserve(kMaxControllers);  // attaching never moves them after this
  state.changed_buttons.clear();
  state.carried_buttons.clear();
  state.warned_too_many = false;
}

void RollOverControllers() {
  RollOverAll(state.changed_buttons, state.carried_buttons, [](const ButtonChange& change) {
    Controller* controller = FindById(change.controller_id);
    // Yields null for a change whose controller has since gone, so the lookup never touches a
    // missing controller.
    return controller == nullptr ? nullptr : &controller->buttons[static_cast<size_t>(change.button)];
  });
}

void OnControllerAttached(int which) {
  if (IsReplayedController(which)) {
    // Attaching a replayed id that is already present does nothing, so a repeated added event
    // cannot create two entries.
    if (FindById(which) == nullptr) Attach(which, nullptr, kReplayedControllerName);
    return;
  }
  // A device: `which` is its index among SDL's joysticks.
  if (!SDL_IsGameController(which)) return;
  // Later button, axis and removal events name the controller by this instance id, not by the
  // device index; an id that is already attached is not opened a second time.
  const int id = SDL_JoystickGetDeviceInstanceID(which);
  if (id < 0 || FindById(id) != nullptr) return;
  SDL_GameController* device = SDL_GameControllerOpen(which);
  if (device == nullptr) return;
  const char* name = SDL_GameControllerName(device);
  // A null name from SDL is stored as an empty string.
  Attach(id, device, name != nullptr ? name : "");
}

void OnControllerRemoved(int which) {
  auto found = std::find_if(state.controllers.begin(), state.controllers.end(),
                            [which](const Controller& controller) { return controller.id == which; });
  if (found == state.controllers.end()) return;
  if (found->device != nullptr) SDL_GameControllerClose(found->device);
  // Erasing moves every later controller down one place, and with it down one script number.
  state.controllers.erase(found);
  // A controller attached again under the same id starts with its own changes.
  std::erase_if(state.changed_buttons,
                [which](const ButtonChange& change) { return change.controller_id == which; });
}

void OnControllerButton(int which, int button, bool down) {
  Controller* controller = FindById(which);
  // Events for controllers that are not attached, including those refused past the limit, are
  // ignored, as are out-of-range buttons.
  if (controller == nullptr || button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return;
  PressState& press = controller->buttons[static_cast<size_t>(button)];
  // Only a press or release that changes the state is listed, so a repeated down event adds no
  // second entry.
  if (down ? Press(press) : Release(press)) state.changed_buttons.push_back({which, button});
}

void OnControllerAxis(int which, int axis, int value) {
  Controller* controller = FindById(which);
  if (controller == nullptr || axis < 0 || axis >= SDL_CONTROLLER_AXIS_MAX) return;
  // The raw value is kept, and GetAxis scales it when queried.
  controller->axes[static_cast<size_t>(axis)] = value;
}

bool GetButton(std::string_view button_name, int controller) {
  const InputState button = ButtonState(button_name, controller);
  return button == JustDown || button == Down;
}

bool GetButtonDown(std::string_view button_name, int controller) {
  return ButtonState(button_name, controller) == JustDown;
}

bool GetButtonUp(std::string_view button_name, int controller) {
  return ButtonState(button_name, controller) == JustUp;
}

float GetAxis(std::string_view axis_name, int controller) {
  const int axis = AxisFromName(axis_name);
  const Controller* attached = FindByNumber(controller);
  if (axis < 0 || attached == nullptr) return 0.0f;
  // Triggers rest at 0 and only move in the positive direction, so their readings are clamped to
  // 0..1 instead of -1..1.
  const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
  const float low = trigger ? 0.0f : -1.0f;
  // Example: a raw value of 16384 gives about 0.5, and a trigger's raw -100 is clamped to 0.
  const float reading = std::clamp(static_cast<float>(attached->axes[static_cast<size_t>(axis)]) / kAxisScale, low, 1.0f);
  const float magnitude = std::abs(reading);
  if (magnitude <= kAxisDeadZone) return 0.0f;
  // Rescales the part beyond the dead zone so the output rises from 0 just past it to 1 at full
  // deflection, then restores the sign; a reading of -1 gives (1 - d) / (1 - d) with its sign, so
  // -1.
  return std::copysign((magnitude - kAxisDeadZone) / (1.0f - kAxisDeadZone), reading);
}

// The count is also the highest number that GetButton, GetAxis and GetControllerName accept.
int GetControllerCount() { return static_cast<int>(state.controllers.size()); }

// The pointer refers into the controller list, so it stays valid only until a controller is
// removed or the controllers are reset.
const std::string* GetControllerName(int controller) {
  const Controller* attached = FindByNumber(controller);
  return attached == nullptr ? nullptr : &attached->name;
}

namespace {
// Before SDL's controller support starts, so that the controllers plugged in
// then are announced with these mappings already in place.
void AddMappings(const std::string& mappings_path) {
  // A missing mapping file is skipped silently, while one that exists but cannot be opened is
  // warned about.
  if (!GameFileExists(mappings_path)) return;
  SDL_RWops* file = OpenGameFileRW(mappings_path);
  if (file == nullptr) {
    WarnSkippedFile(mappings_path);
    return;
  }
  if (SDL_RWsize(file) > kMaxMappingFileBytes) {
    std::cerr << "warning: " << mappings_path << " skipped: larger than "
              << kMaxMappingFileBytes / (1024 * 1024) << " MB" << std::endl;
    SDL_RWclose(file);
    return;
  }
  // Lines SDL cannot use (other platforms, bad entries) are passed over by SDL.
  if (SDL_GameControllerAddMappingsFromRW(file, 1) < 0) {
    std::cerr << "warning: " << mappings_path << " not read: " << SDL_GetError() << std::endl;
  }
}
}  // namespace

void StartControllerDevices(const std::string& mappings_path) {
  AddMappings(mappings_path);
  // If the subsystem fails to start, the game runs on without controllers after printing the
  // warning.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    std::cerr << "warning: controllers are not available: " << SDL_GetError() << std::endl;
  }
}

}  // namespace Input
