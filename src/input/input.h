#pragma once
#include <string>

#include <glm/vec2.hpp>

// Per-frame key and mouse-button states, fed by the event pump.
//
// A key or button is Up, JustDown (pressed during this frame's pump), Down
// (held since an earlier frame) or JustUp (released during this frame's pump).
// LateUpdate rolls the Just* states over once the frame's scripts have run.
namespace Input {

enum InputState : int { Up = 0, JustDown = 1, Down = 2, JustUp = 3 };

// Every scancode 0..511 and every button -10..9 starts Up; forgets all earlier state.
void Init();
// Rolls just-down to down and just-up to up (downs first, so a key that went
// both ways in one frame ends Up); clears the scroll delta.
void LateUpdate();

// Called by the event pump, once per event.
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

}  // namespace Input
