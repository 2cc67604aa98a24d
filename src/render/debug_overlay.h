#pragma once
// The debug overlay: physics outlines, rays, names, a frame-time graph and
// counts, drawn over everything else of the frame in window pixels.
#include "base/debug_overlay_data.h"
#include "render/draw_requests.h"

// The colours told apart (dimmed: half of each channel for sleeping bodies).
struct OverlayColor {
  int32_t r, g, b;
};
inline constexpr OverlayColor kOverlayColliderColor{0, 255, 0};
inline constexpr OverlayColor kOverlayTriggerColor{255, 0, 255};
inline constexpr OverlayColor kOverlayRayMissColor{0, 255, 255};
inline constexpr OverlayColor kOverlayRayHitColor{255, 128, 0};
inline constexpr OverlayColor kOverlayBudgetLineColor{255, 0, 0};
// Frame-time graph: one column per frame, this many pixels a millisecond, in
// the window's bottom-right corner.
inline constexpr int kOverlayGraphPixelsPerMs = 2;
inline constexpr int kOverlayGraphHeight = 60;
inline constexpr float kOverlayFrameBudgetMs = 16.7f;

// Draws `frame` with the current camera, then runs the text pass again for the
// names and counts (only when the frame names a font). Renderer scale (1, 1).
void DrawDebugOverlay(const DebugOverlayFrame& frame);
