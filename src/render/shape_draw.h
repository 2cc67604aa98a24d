#pragma once
// Placing and filling rectangles and circles, drawing lines: what the passes
// (draw_passes.cpp) call for the shape requests of draw_requests.h.
#include "render/draw_math.h"
#include "render/draw_requests.h"

// Destination of a scene rectangle in scene-space pixels, as for an image.
SceneRect ComputeSceneRectOfShape(const SceneView& view, const SceneRectDrawRequest& request);
// Fills with the renderer scale the scene pass has set. Nothing for an empty rectangle.
void FillSceneRect(const SceneRect& rect, const SceneRectDrawRequest& request, float zoom);
// True when the rectangle lies wholly outside the window plus the UI margin.
bool IsUIRectShapeCulled(const UIRectDrawRequest& request, int window_width, int window_height);
// Renderer scale (1, 1).
void FillUIRect(const UIRectDrawRequest& request);
void DrawLine(const LineDrawRequest& request, int window_width, int window_height);

// Scene lines and circles are drawn at the window's resolution, whatever the
// zoom: the renderer scale must be (1, 1) while they draw.
bool IsSceneLineCulled(const SceneView& view, const SceneLineDrawRequest& request);
void DrawSceneLine(const SceneView& view, float zoom, const SceneLineDrawRequest& request,
                   int window_width, int window_height);
bool IsSceneCircleCulled(const SceneView& view, const SceneCircleDrawRequest& request);
void FillSceneCircle(const SceneView& view, float zoom, const SceneCircleDrawRequest& request,
                     int window_width, int window_height);
bool IsUICircleCulled(const UICircleDrawRequest& request, int window_width, int window_height);
// Renderer scale (1, 1).
void FillUICircle(const UICircleDrawRequest& request, int window_width, int window_height);
