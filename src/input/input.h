#pragma once
#include <string>

// Per-frame key and mouse-button states, fed by the event pump.
namespace Input {

enum InputState : int { Up = 0, JustDown = 1, Down = 2, JustUp = 3 };

void Init();
// Rolls just-down to down and just-up to up; clears the scroll delta.
void LateUpdate();

void OnKeyDown(int scancode);
void OnKeyUp(int scancode);
void OnMouseMotion(int x, int y);  // window pixels
void OnMouseButtonDown(int button);
void OnMouseButtonUp(int button);
void OnMouseWheel(float amount);

bool GetKey(const std::string& key_name);
bool GetKeyDown(const std::string& key_name);
bool GetKeyUp(const std::string& key_name);
float GetMousePositionX();
float GetMousePositionY();
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
float GetMouseScrollDelta();
void HideCursor();
void ShowCursor();

}  // namespace Input
