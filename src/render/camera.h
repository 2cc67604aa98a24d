#pragma once
#include <glm/vec2.hpp>

// Back to position (0, 0) and zoom 1, as at start-up.
void ResetCamera();

// What scripts call.
namespace Camera {
// World units; 100 pixels per unit at zoom 1.
void SetPosition(float x, float y);
float GetPositionX();
float GetPositionY();
// Renderer scale of the scene pass. A zoom that is not a positive finite
// number makes the scene pass draw nothing (UI images, text and pixels still
// draw).
void SetZoom(float zoom);
float GetZoom();
// Window pixels <-> world units under the current position and zoom: a world
// point maps to the window pixel where Image.Draw puts the centre of an image
// drawn there. Each is the other's inverse. A zoom the scene pass cannot use
// converts as zoom 1.
glm::vec2 ScreenToWorld(float x, float y);
glm::vec2 WorldToScreen(float x, float y);
}  // namespace Camera
