/*
 * Draws the debug overlay in window pixels: physics shapes and rays become screen-space line
 * requests through the camera, then a frame-time graph is drawn in the bottom-right corner, and
 * last, when a font is named, body names and counts are queued and flushed by a second text pass.
 * The overlay sets renderer scale to (1, 1) first, so each coordinate computed here is a window
 * pixel.
 */
#include "render/debug_overlay.h"

#include <cmath>
#include <cstdio>

#include <SDL2/SDL.h>

#include "base/numbers.h"
#include "base/renderer.h"
#include "render/camera.h"
#include "render/shape_draw.h"
#include "render/text_draw.h"

namespace {
constexpr int kCircleSegments = 16;
constexpr float kTextSize = 12.0f;
constexpr int kTextLineHeight = 14;

// Integer halving, so a full channel of 255 dims to 127.
OverlayColor Dimmed(OverlayColor color, bool dim) {
  return dim ? OverlayColor{color.r / 2, color.g / 2, color.b / 2} : color;
}

// A segment between two world points, through the camera.
void WorldLine(float x1, float y1, float x2, float y2, OverlayColor color) {
  const glm::vec2 a = Camera::WorldToScreen(x1, y1);
  const glm::vec2 b = Camera::WorldToScreen(x2, y2);
  LineDrawRequest line;
  // Rounded to the nearest pixel before narrowing to int32.
  line.x1 = TruncateToInt32(std::round(a.x));
  line.y1 = TruncateToInt32(std::round(a.y));
  line.x2 = TruncateToInt32(std::round(b.x));
  line.y2 = TruncateToInt32(std::round(b.y));
  line.r = color.r;
  line.g = color.g;
  line.b = color.b;
  line.a = 255;
  DrawLine(line, OutputWidth(), OutputHeight());
}

void DrawShape(const DebugShape& shape) {
  const OverlayColor color =
      Dimmed(shape.trigger ? kOverlayTriggerColor : kOverlayColliderColor, shape.sleeping);
  if (shape.circle) {
    // A circle is drawn as 16 chords of 2π/16 radians each; the first starts at angle 0, at
    // (center_x + radius, center_y).
    constexpr float kStep = 6.2831853f / kCircleSegments;
    for (int i = 0; i < kCircleSegments; ++i) {
      const float a0 = kStep * static_cast<float>(i), a1 = kStep * static_cast<float>(i + 1);
      WorldLine(shape.center_x + shape.radius * std::cos(a0),
                shape.center_y + shape.radius * std::sin(a0),
                shape.center_x + shape.radius * std::cos(a1),
                shape.center_y + shape.radius * std::sin(a1), color);
    }
    return;
  }
  // A segment is drawn once; a polygon is closed.
  const int edges = shape.point_count == 2 ? 1 : shape.point_count;
  for (int i = 0; i < edges; ++i) {
    const int j = (i + 1) % shape.point_count;
    WorldLine(shape.x[i], shape.y[i], shape.x[j], shape.y[j], color);
  }
}

void DrawFrameGraph(const DebugOverlayFrame& frame) {
  SDL_Renderer* renderer = SdlRenderer();
  // One column per ring slot, right-aligned to the window.
  const int left = OutputWidth() - DebugOverlayFrame::kFrameTimes;
  const int bottom = OutputHeight() - 1;
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 160);
  const SDL_Rect back{left, bottom + 1 - kOverlayGraphHeight, DebugOverlayFrame::kFrameTimes,
                      kOverlayGraphHeight};
  SDL_RenderFillRect(renderer, &back);
  SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
  // Oldest on the left.
  const int first = frame.frame_times < DebugOverlayFrame::kFrameTimes ? 0 : frame.next_frame_time;
  for (int i = 0; i < frame.frame_times; ++i) {
    const float ms = frame.frame_ms[(first + i) % DebugOverlayFrame::kFrameTimes];
    // Times are clamped to [0, 60 / 2] = 30 ms. For example, 12.4 ms becomes 24 px and 40 ms fills
    // all 60 px.
    const float capped = std::fmin(std::fmax(ms, 0.0f), kOverlayGraphHeight /
                                                             static_cast<float>(kOverlayGraphPixelsPerMs));
    const int height = static_cast<int>(capped * kOverlayGraphPixelsPerMs);
    // The line spans rows bottom + 1 - height through bottom, exactly height pixels.
    if (height > 0) SDL_RenderDrawLine(renderer, left + i, bottom, left + i, bottom + 1 - height);
  }
  const int budget_y =
      bottom - static_cast<int>(std::lround(kOverlayFrameBudgetMs * kOverlayGraphPixelsPerMs));
  SDL_SetRenderDrawColor(renderer, kOverlayBudgetLineColor.r, kOverlayBudgetLineColor.g,
                         kOverlayBudgetLineColor.b, 255);
  SDL_RenderDrawLine(renderer, left, budget_y, left + DebugOverlayFrame::kFrameTimes - 1,
                     budget_y);
}

void QueueTexts(const DebugOverlayFrame& frame) {
  for (size_t i = 0; i < frame.shapes.size(); ++i) {
    const DebugShape& shape = frame.shapes[i];
    // names runs parallel to shapes, and only a body's first shape carries its label, so a body
    // with several shapes is named once.
    if (!shape.first_of_body || frame.names[i] == nullptr) continue;
    const glm::vec2 at = Camera::WorldToScreen(shape.body_x, shape.body_y);
    Text::Draw(*frame.names[i], at.x, at.y, frame.font, kTextSize, 255, 255, 255, 255);
  }
  char line[96];
  const DebugCounts& c = frame.counts;
  const size_t values[] = {c.actors, c.bodies, c.contacts, c.particles, c.draw_requests};
  const char* const labels[] = {"actors", "bodies", "contacts", "particles", "draw requests"};
  // Five count lines stacked 14 px apart from (4, 4).
  for (int i = 0; i < 5; ++i) {
    std::snprintf(line, sizeof line, "%s %zu", labels[i], values[i]);
    Text::Draw(line, 4.0f, 4.0f + static_cast<float>(i * kTextLineHeight), frame.font, kTextSize,
               255, 255, 255, 255);
  }
}
}  // namespace

void DrawDebugOverlay(const DebugOverlayFrame& frame) {
  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  for (const DebugShape& shape : frame.shapes) DrawShape(shape);
  for (const DebugRay& ray : frame.rays) {
    WorldLine(ray.from_x, ray.from_y, ray.to_x, ray.to_y,
              ray.hit ? kOverlayRayHitColor : kOverlayRayMissColor);
  }
  DrawFrameGraph(frame);
  if (frame.font.empty()) return;
  QueueTexts(frame);
  DrawText();
}
