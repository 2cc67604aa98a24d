#include "input/input.h"

namespace Input {
void Init() {}
void LateUpdate() {}
void OnKeyDown(int scancode) {}
void OnKeyUp(int scancode) {}
void OnMouseMotion(int x, int y) {}
void OnMouseButtonDown(int button) {}
void OnMouseButtonUp(int button) {}
void OnMouseWheel(float amount) {}
}  // namespace Input
