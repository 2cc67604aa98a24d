#pragma once

// World units; 100 pixels per unit at zoom 1.
extern float camera_position_x;
extern float camera_position_y;
// Renderer scale of the scene pass. A zoom that is not a positive finite
// number makes the scene pass draw nothing (UI images, text and pixels still
// draw).
extern float camera_zoom;

// What scripts call.
namespace Camera {
void SetPosition(float x, float y);  // world units
float GetPositionX();
float GetPositionY();
void SetZoom(float zoom);
float GetZoom();
}  // namespace Camera
