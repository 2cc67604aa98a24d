#pragma once
// The image passes of a frame, in the order the frame calls them; each draws
// its queues (draw_queues.h) and empties them. Text has its own pass (text_draw.h).

// Scene images (particles included) and scene rectangles, under the camera, by
// sorting order and then call order.
void DrawSceneImages();
// UI images and UI rectangles, in window pixels, by sorting order and then call order.
void DrawUIImages();
// Pixels and lines, in call order.
void DrawPixels();
