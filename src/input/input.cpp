#include "input/input.h"

#include <array>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL.h>

#include "input/controllers.h"
#include "input/press_state.h"
#include "input/unknown_names.h"

namespace Input {
namespace {

constexpr int kScancodeCount = SDL_NUM_SCANCODES;
constexpr int kFirstButton = -10;
constexpr int kLastButton = 9;
// Room for a frame's events; the lists only grow past this on a flood of events.
constexpr size_t kChangeListCapacity = 64;

// The only names scripts can use, with the SDL scancode each stands for.
const std::unordered_map<std::string, int> key_name_table = {
    {"up", 82},       {"down", 81},      {"right", 79},    {"left", 80},
    {"escape", 41},   {"lshift", 225},   {"rshift", 229},  {"lctrl", 224},
    {"rctrl", 228},   {"lalt", 226},     {"ralt", 230},    {"tab", 43},
    {"return", 40},   {"enter", 40},     {"backspace", 42}, {"delete", 76},
    {"insert", 73},   {"space", 44},     {"/", 56},        {";", 51},
    {"=", 46},        {"-", 45},         {".", 55},        {",", 54},
    {"[", 47},        {"]", 48},         {"\\", 49},       {"'", 52},
    {"a", 4},  {"b", 5},  {"c", 6},  {"d", 7},  {"e", 8},  {"f", 9},  {"g", 10},
    {"h", 11}, {"i", 12}, {"j", 13}, {"k", 14}, {"l", 15}, {"m", 16}, {"n", 17},
    {"o", 18}, {"p", 19}, {"q", 20}, {"r", 21}, {"s", 22}, {"t", 23}, {"u", 24},
    {"v", 25}, {"w", 26}, {"x", 27}, {"y", 28}, {"z", 29},
    {"1", 30}, {"2", 31}, {"3", 32}, {"4", 33}, {"5", 34}, {"6", 35}, {"7", 36},
    {"8", 37}, {"9", 38}, {"0", 39},
    {"f1", 58}, {"f2", 59}, {"f3", 60}, {"f4", 61}, {"f5", 62}, {"f6", 63},
    {"f7", 64}, {"f8", 65}, {"f9", 66}, {"f10", 67}, {"f11", 68}, {"f12", 69},
};

// What the devices report, as this frame's scripts see it.
struct InputDevices {
  // Every scancode SDL can report has a slot. A replay file can name others,
  // but no key name reaches them, so their events are dropped.
  std::array<PressState, kScancodeCount> key_states{};
  // Buttons get an entry on their first event; a number without one reads false.
  std::unordered_map<int, PressState> mouse_button_states;

  // What changed this frame (or carries a release over from the last one), each
  // listed once; cleared, never freed. The carried lists are scratch space.
  std::vector<int> changed_scancodes;
  std::vector<int> changed_buttons;
  std::vector<int> carried_scancodes;
  std::vector<int> carried_buttons;

  glm::vec2 mouse_position{0.0f, 0.0f};
  float mouse_scroll_delta = 0.0f;
};
InputDevices devices;

bool ValidScancode(int scancode) { return scancode >= 0 && scancode < kScancodeCount; }

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  names.reserve(key_name_table.size());
  for (const auto& [name, scancode] : key_name_table) names.push_back(name);
  return names;
}

// State of a named key; Up for a name outside the table.
InputState KeyState(const std::string& key_name) {
  auto it = key_name_table.find(key_name);
  if (it == key_name_table.end()) {
    WarnUnknownName("key", key_name, &KeyNames, "Input reads it as never pressed");
    return Up;
  }
  return devices.key_states[static_cast<size_t>(it->second)].state;
}

// State of a button; a number without entry reads as Up, which no query accepts.
InputState ButtonState(int button) {
  auto it = devices.mouse_button_states.find(button);
  return it == devices.mouse_button_states.end() ? Up : it->second.state;
}

}  // namespace

void Init() {
  devices.key_states.fill(PressState{});
  devices.mouse_button_states.clear();
  for (int button = kFirstButton; button <= kLastButton; ++button) {
    devices.mouse_button_states[button] = PressState{};
  }
  for (auto* list : {&devices.changed_scancodes, &devices.changed_buttons,
                     &devices.carried_scancodes, &devices.carried_buttons}) {
    list->clear();
    list->reserve(kChangeListCapacity);
  }
  devices.mouse_position = glm::vec2(0.0f, 0.0f);
  devices.mouse_scroll_delta = 0.0f;
  ForgetWarnedNames();
  ResetControllers();
}

void LateUpdate() {
  RollOverAll(devices.changed_scancodes, devices.carried_scancodes, [](int scancode) {
    return &devices.key_states[static_cast<size_t>(scancode)];
  });
  RollOverAll(devices.changed_buttons, devices.carried_buttons, [](int button) {
    return &devices.mouse_button_states[button];
  });
  RollOverControllers();
  devices.mouse_scroll_delta = 0.0f;
}

void OnKeyDown(int scancode) {
  if (!ValidScancode(scancode)) return;
  if (Press(devices.key_states[static_cast<size_t>(scancode)])) {
    devices.changed_scancodes.push_back(scancode);
  }
}

void OnKeyUp(int scancode) {
  if (!ValidScancode(scancode)) return;
  if (Release(devices.key_states[static_cast<size_t>(scancode)])) {
    devices.changed_scancodes.push_back(scancode);
  }
}

void OnMouseMotion(int x, int y) {
  devices.mouse_position = glm::vec2(static_cast<float>(x), static_cast<float>(y));
}

void OnMouseButtonDown(int button) {
  if (Press(devices.mouse_button_states[button])) devices.changed_buttons.push_back(button);
}

void OnMouseButtonUp(int button) {
  if (Release(devices.mouse_button_states[button])) devices.changed_buttons.push_back(button);
}

void OnMouseWheel(float amount) { devices.mouse_scroll_delta = amount; }

bool GetKey(const std::string& key_name) {
  InputState state = KeyState(key_name);
  return state == JustDown || state == Down;
}

bool GetKeyDown(const std::string& key_name) { return KeyState(key_name) == JustDown; }

bool GetKeyUp(const std::string& key_name) { return KeyState(key_name) == JustUp; }

glm::vec2 GetMousePosition() { return devices.mouse_position; }

bool GetMouseButton(int button) {
  InputState state = ButtonState(button);
  return state == JustDown || state == Down;
}

bool GetMouseButtonDown(int button) { return ButtonState(button) == JustDown; }

bool GetMouseButtonUp(int button) { return ButtonState(button) == JustUp; }

float GetMouseScrollDelta() { return devices.mouse_scroll_delta; }

void HideCursor() { SDL_ShowCursor(SDL_DISABLE); }
void ShowCursor() { SDL_ShowCursor(SDL_ENABLE); }

}  // namespace Input
