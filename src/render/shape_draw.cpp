#include "render/shape_draw.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <SDL2/SDL.h>

#include "base/renderer.h"

namespace {
// A scene rectangle is an untextured 100 x 100 pixel image scaled by its size.
constexpr float kShapeTextureSize = kPixelsPerUnit;
// Window pixels that SDL's integer arithmetic can take without overflow, with
// room for a sum of two; edges beyond this are pulled in before drawing.
constexpr float kFarEdge = 536870912.0f;  // 2^29
// How far outside the window a line end may lie before the line is clipped.
// SDL walks every pixel of a line, visible or not, so an unclipped line from a
// hostile script could cost a long time and much memory.
constexpr double kLineMargin = 4096.0;

// Clips [left, right) to [-limit, limit]; false when nothing is left.
bool ClipSpan(float& left, float& right, float limit) {
  left = std::max(left, -limit);
  right = std::min(right, limit);
  return right > left;
}

// Liang-Barsky: shortens the segment to the box; false when it misses the box.
bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double min_x, double min_y,
                 double max_x, double max_y) {
  const double dx = x2 - x1, dy = y2 - y1;
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - min_x, max_x - x1, y1 - min_y, max_y - y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
  }
  const double start_x = x1, start_y = y1;
  x1 = start_x + t0 * dx;
  y1 = start_y + t0 * dy;
  x2 = start_x + t1 * dx;
  y2 = start_y + t1 * dy;
  return true;
}

// Window pixels, fractions allowed (each end is drawn at the nearest pixel);
// both ends drawn.
void DrawWindowLine(double x1, double y1, double x2, double y2, SDL_Color color,
                    int window_width, int window_height) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return;
  }
  const double min_x = -kLineMargin, min_y = -kLineMargin;
  const double max_x = window_width + kLineMargin, max_y = window_height + kLineMargin;
  const auto inside = [&](double x, double y) {
    return x >= min_x && x <= max_x && y >= min_y && y <= max_y;
  };
  // A line near the window is drawn as given; only one reaching far out is
  // shortened first, which may move its pixels inside the window by one.
  if (!inside(x1, y1) || !inside(x2, y2)) {
    if (!ClipSegment(x1, y1, x2, y2, min_x, min_y, max_x, max_y)) return;
  }
  SDL_SetRenderDrawColor(SdlRenderer(), color.r, color.g, color.b, color.a);
  SDL_RenderDrawLine(SdlRenderer(), static_cast<int>(std::lround(x1)),
                     static_cast<int>(std::lround(y1)), static_cast<int>(std::lround(x2)),
                     static_cast<int>(std::lround(y2)));
}

// The rows of a circle being filled, kept across frames.
struct ShapeDrawState {
  std::vector<SDL_Rect> circle_rows;
};
ShapeDrawState shape_state;

// Fills the window pixels whose centres lie within `radius` of (x, y), all
// in window pixels: one run a row, each pixel once, so alpha blends evenly.
// Only the window's rows are walked, whatever the radius.
void FillWindowCircle(double x, double y, double radius, SDL_Color color, int window_width,
                      int window_height) {
  if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(x) || !std::isfinite(y)) {
    return;
  }
  const double first_row = std::max(0.0, std::floor(y - radius - 0.5));
  const double last_row = std::min(window_height - 1.0, std::ceil(y + radius));
  std::vector<SDL_Rect>& rows = shape_state.circle_rows;
  rows.clear();
  for (double row = first_row; row <= last_row; ++row) {
    const double dy = row + 0.5 - y;
    const double room = radius * radius - dy * dy;
    if (room < 0.0) continue;
    const double half = std::sqrt(room);
    const double first = std::max(0.0, std::ceil(x - half - 0.5));
    const double last = std::min(window_width - 1.0, std::floor(x + half - 0.5));
    if (first > last) continue;
    rows.push_back(SDL_Rect{static_cast<int>(first), static_cast<int>(row),
                            static_cast<int>(last - first) + 1, 1});
  }
  if (rows.empty()) return;
  SDL_SetRenderDrawColor(SdlRenderer(), color.r, color.g, color.b, color.a);
  SDL_RenderFillRects(SdlRenderer(), rows.data(), static_cast<int>(rows.size()));
}
}  // namespace

SceneRect ComputeSceneRectOfShape(const SceneView& view, const SceneRectDrawRequest& request) {
  return ComputeSceneRect(view, request.x, request.y, request.width, request.height, 0.5f, 0.5f,
                          kShapeTextureSize, kShapeTextureSize);
}

void FillSceneRect(const SceneRect& rect, const SceneRectDrawRequest& request, float zoom) {
  float left = rect.left, top = rect.top;
  float right = rect.left + rect.width, bottom = rect.top + rect.height;
  if (!(right > left) || !(bottom > top)) return;  // empty, or not a number
  SDL_Rect area;
  // The renderer multiplies by the zoom and works in int.
  const float limit = kFarEdge / std::max(zoom, 1.0f);
  if (left >= -limit && right <= limit && top >= -limit && bottom <= limit) {
    // Truncated toward zero as an image's copy is, so a rectangle covers the
    // pixels a scaled image at the same place would.
    area = SDL_Rect{TruncateToInt32(rect.left), TruncateToInt32(rect.top),
                    TruncateToInt32(rect.width), TruncateToInt32(rect.height)};
  } else {
    // Only absurd sizes get here: pulled in to what the renderer can take.
    ClipSpan(left, right, limit);
    ClipSpan(top, bottom, limit);
    area = SDL_Rect{TruncateToInt32(left), TruncateToInt32(top),
                    TruncateToInt32(right) - TruncateToInt32(left),
                    TruncateToInt32(bottom) - TruncateToInt32(top)};
  }
  if (area.w <= 0 || area.h <= 0) return;
  SDL_SetRenderDrawColor(SdlRenderer(), request.r, request.g, request.b, request.a);
  SDL_RenderFillRect(SdlRenderer(), &area);
}

bool IsUIRectShapeCulled(const UIRectDrawRequest& request, int window_width, int window_height) {
  return IsUIRectCulled(window_width, window_height, request.x, request.y,
                        static_cast<float>(request.width), static_cast<float>(request.height));
}

void FillUIRect(const UIRectDrawRequest& request) {
  if (request.width <= 0 || request.height <= 0) return;
  float left = static_cast<float>(request.x);
  float top = static_cast<float>(request.y);
  float right = left + static_cast<float>(request.width);
  float bottom = top + static_cast<float>(request.height);
  if (!ClipSpan(left, right, kFarEdge) || !ClipSpan(top, bottom, kFarEdge)) return;
  const SDL_Rect area{static_cast<int>(left), static_cast<int>(top),
                      static_cast<int>(right - left), static_cast<int>(bottom - top)};
  SDL_SetRenderDrawColor(SdlRenderer(), Low8(request.r), Low8(request.g), Low8(request.b),
                         Low8(request.a));
  SDL_RenderFillRect(SdlRenderer(), &area);
}

void DrawLine(const LineDrawRequest& request, int window_width, int window_height) {
  DrawWindowLine(request.x1, request.y1, request.x2, request.y2,
                 SDL_Color{Low8(request.r), Low8(request.g), Low8(request.b), Low8(request.a)},
                 window_width, window_height);
}

bool IsSceneLineCulled(const SceneView& view, const SceneLineDrawRequest& request) {
  const ScenePoint from = ToScenePixels(view, request.x1, request.y1);
  const ScenePoint to = ToScenePixels(view, request.x2, request.y2);
  SceneRect box;
  box.left = std::min(from.x, to.x);
  box.top = std::min(from.y, to.y);
  box.width = std::fabs(to.x - from.x);
  box.height = std::fabs(to.y - from.y);
  return IsSceneRectCulled(view, box);
}

void DrawSceneLine(const SceneView& view, float zoom, const SceneLineDrawRequest& request,
                   int window_width, int window_height) {
  const ScenePoint from = ToScenePixels(view, request.x1, request.y1);
  const ScenePoint to = ToScenePixels(view, request.x2, request.y2);
  // Each end at the nearest pixel, so that a line a whole number of pixels
  // from the camera lands on that row even through float rounding.
  DrawWindowLine(double{from.x} * zoom, double{from.y} * zoom, double{to.x} * zoom,
                 double{to.y} * zoom,
                 SDL_Color{request.r, request.g, request.b, request.a}, window_width,
                 window_height);
}

bool IsSceneCircleCulled(const SceneView& view, const SceneCircleDrawRequest& request) {
  const ScenePoint centre = ToScenePixels(view, request.x, request.y);
  const float radius = request.radius * kPixelsPerUnit;
  SceneRect box;
  box.left = centre.x - radius;
  box.top = centre.y - radius;
  box.width = box.height = 2.0f * radius;
  return !(radius > 0.0f) || IsSceneRectCulled(view, box);
}

void FillSceneCircle(const SceneView& view, float zoom, const SceneCircleDrawRequest& request,
                     int window_width, int window_height) {
  const ScenePoint centre = ToScenePixels(view, request.x, request.y);
  FillWindowCircle(double{centre.x} * zoom, double{centre.y} * zoom,
                   double{request.radius} * kPixelsPerUnit * zoom,
                   SDL_Color{request.r, request.g, request.b, request.a}, window_width,
                   window_height);
}

bool IsUICircleCulled(const UICircleDrawRequest& request, int window_width, int window_height) {
  const double radius = request.radius;
  return !(radius > 0.0) || request.x - radius > window_width + kUICullMargin ||
         request.y - radius > window_height + kUICullMargin ||
         request.x + radius < -kUICullMargin || request.y + radius < -kUICullMargin;
}

void FillUICircle(const UICircleDrawRequest& request, int window_width, int window_height) {
  FillWindowCircle(request.x + 0.5, request.y + 0.5, request.radius,
                   SDL_Color{Low8(request.r), Low8(request.g), Low8(request.b), Low8(request.a)},
                   window_width, window_height);
}
