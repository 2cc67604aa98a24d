#include "input/input.h"

#include <array>
#include <iostream>
#include <unordered_map>
#include <set>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

#include "base/closest_names.h"

namespace Input {
namespace {

constexpr int kScancodeCount = 512;
constexpr int kFirstButton = -10;
constexpr int kLastButton = 9;
// Room for a frame's events; the lists only grow past this on a flood of events.
constexpr size_t kChangeListCapacity = 64;
// Unknown key names warned about; past this many a script is making names up.
constexpr size_t kMaxWarnedKeyNames = 64;
// Longer unknown names are remembered by their first bytes only.
constexpr size_t kWarnedNameBytes = 256;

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
  std::array<InputState, kScancodeCount> key_states{};
  // Buttons get an entry on their first event; a number without one reads false.
  std::unordered_map<int, InputState> mouse_button_states;

  // Changes of this frame, in event order, duplicates kept; cleared, never freed.
  std::vector<int> just_became_down_scancodes;
  std::vector<int> just_became_up_scancodes;
  std::vector<int> just_became_down_buttons;
  std::vector<int> just_became_up_buttons;

  glm::vec2 mouse_position{0.0f, 0.0f};
  float mouse_scroll_delta = 0.0f;

  // Names already warned about (long ones by their first bytes), so that a
  // query made every frame warns once; looked up by view, so a repeat
  // allocates nothing.
  std::set<std::string, std::less<>> warned_key_names;
};
InputDevices devices;

bool ValidScancode(int scancode) { return scancode >= 0 && scancode < kScancodeCount; }

void WarnUnknownKeyName(const std::string& key_name) {
  if (devices.warned_key_names.size() >= kMaxWarnedKeyNames) return;
  const std::string_view remembered = std::string_view(key_name).substr(0, kWarnedNameBytes);
  if (devices.warned_key_names.find(remembered) != devices.warned_key_names.end()) return;
  devices.warned_key_names.emplace(remembered);
  std::vector<std::string> known;
  known.reserve(key_name_table.size());
  for (const auto& [name, scancode] : key_name_table) known.push_back(name);
  std::cerr << "warning: " << MissingNameNote("key", key_name, known)
            << " (Input reads it as never pressed)" << std::endl;
}

// State of a named key; Up for a name outside the table.
InputState KeyState(const std::string& key_name) {
  auto it = key_name_table.find(key_name);
  if (it == key_name_table.end()) {
    WarnUnknownKeyName(key_name);
    return Up;
  }
  return devices.key_states[static_cast<size_t>(it->second)];
}

// State of a button; a number without entry reads as Up, which no query accepts.
InputState ButtonState(int button) {
  auto it = devices.mouse_button_states.find(button);
  return it == devices.mouse_button_states.end() ? Up : it->second;
}

}  // namespace

void Init() {
  devices.key_states.fill(Up);
  devices.mouse_button_states.clear();
  for (int button = kFirstButton; button <= kLastButton; ++button) {
    devices.mouse_button_states[button] = Up;
  }
  for (auto* list : {&devices.just_became_down_scancodes, &devices.just_became_up_scancodes,
                     &devices.just_became_down_buttons, &devices.just_became_up_buttons}) {
    list->clear();
    list->reserve(kChangeListCapacity);
  }
  devices.mouse_position = glm::vec2(0.0f, 0.0f);
  devices.mouse_scroll_delta = 0.0f;
  devices.warned_key_names.clear();
}

void LateUpdate() {
  // Downs before ups, unconditionally: a key pressed and released within one
  // frame, in either order, ends the frame Up.
  for (int scancode : devices.just_became_down_scancodes) {
    devices.key_states[static_cast<size_t>(scancode)] = Down;
  }
  devices.just_became_down_scancodes.clear();
  for (int scancode : devices.just_became_up_scancodes) {
    devices.key_states[static_cast<size_t>(scancode)] = Up;
  }
  devices.just_became_up_scancodes.clear();
  for (int button : devices.just_became_down_buttons) devices.mouse_button_states[button] = Down;
  devices.just_became_down_buttons.clear();
  for (int button : devices.just_became_up_buttons) devices.mouse_button_states[button] = Up;
  devices.just_became_up_buttons.clear();
  devices.mouse_scroll_delta = 0.0f;
}

void OnKeyDown(int scancode) {
  if (!ValidScancode(scancode)) return;
  devices.key_states[static_cast<size_t>(scancode)] = JustDown;
  devices.just_became_down_scancodes.push_back(scancode);
}

void OnKeyUp(int scancode) {
  if (!ValidScancode(scancode)) return;
  devices.key_states[static_cast<size_t>(scancode)] = JustUp;
  devices.just_became_up_scancodes.push_back(scancode);
}

void OnMouseMotion(int x, int y) {
  devices.mouse_position = glm::vec2(static_cast<float>(x), static_cast<float>(y));
}

void OnMouseButtonDown(int button) {
  devices.mouse_button_states[button] = JustDown;
  devices.just_became_down_buttons.push_back(button);
}

void OnMouseButtonUp(int button) {
  devices.mouse_button_states[button] = JustUp;
  devices.just_became_up_buttons.push_back(button);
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
