#pragma once
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

// Per-frame key and mouse-button states, fed by the event pump.
//
// A key or button is Up, JustDown (pressed during this frame's pump), Down
// (held since an earlier frame) or JustUp (released during this frame's pump,
// or in the last one right after its press). LateUpdate rolls the Just* states
// over once the frame's scripts have run. No press is lost: see press_state.h.
namespace Input {

enum InputState : int { Up = 0, JustDown = 1, Down = 2, JustUp = 3 };

// Every scancode 0..511 and every button -10..9 starts Up; forgets all earlier state.
void Init();
// Rolls just-down to down and just-up to up; a key pressed and released within
// the frame goes to just-up instead. Clears the scroll delta.
void LateUpdate();

// Called by the event pump, once per event (key repeats are not events here).
void OnKeyDown(int scancode);
void OnKeyUp(int scancode);
void OnMouseMotion(int x, int y);  // window pixels
void OnMouseButtonDown(int button);
void OnMouseButtonUp(int button);
void OnMouseWheel(float amount);  // vertical; the last wheel event of a frame wins

// Key names are exact and lower-case ("a", "space", "enter"); any other name is
// false, and the first query with it writes a warning with the closest valid
// names to standard error.
bool GetKey(const std::string& key_name);
bool GetKeyDown(const std::string& key_name);
bool GetKeyUp(const std::string& key_name);
// Position of the last mouse-motion event, window pixels; (0, 0) before any.
glm::vec2 GetMousePosition();
// False for a button number that never had an entry (neither set up by Init
// nor seen in an event).
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
float GetMouseScrollDelta();
void HideCursor();
void ShowCursor();

// Game controllers, numbered from 1 in the order they were attached; removing
// one moves the later ones down a number. Buttons and axes go by SDL's names
// ("a", "dpup", "leftx", "righttrigger"); an unknown name reads as never
// pressed or 0, and warns once like an unknown key name. A number without a
// controller reads the same, without a warning.
bool GetButton(std::string_view button_name, int controller);
bool GetButtonDown(std::string_view button_name, int controller);
bool GetButtonUp(std::string_view button_name, int controller);
// Sticks -1 to 1 (right and down positive), triggers 0 to 1; readings within
// kAxisDeadZone of rest read 0, and the rest of the range is spread over the
// whole scale: sign(v) * (|v| - kAxisDeadZone) / (1 - kAxisDeadZone).
inline constexpr float kAxisDeadZone = 0.2f;
float GetAxis(std::string_view axis_name, int controller);
int GetControllerCount();
// Null for a number without a controller.
const std::string* GetControllerName(int controller);

// Called by the event pump with SDL's controller events. `which` is SDL's
// device index (attached) or instance id (the others), or a replayed
// controller's negative id (base/replayed_controller.h).
void OnControllerAttached(int which);
void OnControllerRemoved(int which);
void OnControllerButton(int which, int button, bool down);
void OnControllerAxis(int which, int axis, int value);

// Outside harness mode: starts SDL's controller support, so that controllers
// plugged in (now or later) arrive as events, after adding the mappings of
// `mappings_path` when that file exists. In harness mode it is never called:
// the only controllers are those a replay attaches.
void StartControllerDevices(const std::string& mappings_path);

}  // namespace Input
