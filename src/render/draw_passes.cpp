#include "render/draw_passes.h"

#include <cstdint>
#include <string>

#include <SDL2/SDL.h>

#include "base/renderer.h"
#include "helper/helper.h"
#include "render/camera.h"
#include "render/clipped_copy.h"
#include "render/draw_math.h"
#include "render/draw_queues.h"
#include "render/image_cache.h"
#include "render/map_draw.h"
#include "render/shape_draw.h"

namespace {
// Scene images carry no actor into the render log.
constexpr int kNoActorId = -1;
const std::string kNoActorName;

// One surviving scene request: culling resolves the texture and the rectangle
// once, the sort and the draw reuse them.
enum class SceneDrawKind : uint8_t { Image, Rect, Map };
struct SceneDraw {
  uint32_t index = 0;  // into scene_images, scene_rects or scene_maps, by kind
  SceneDrawKind kind = SceneDrawKind::Image;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  SceneRect rect;
};

struct UIDraw {
  uint32_t index = 0;  // into ui_images, or ui_rects for a rectangle
  bool is_rect = false;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels
};

// The passes' work lists, kept across frames like the queues.
struct DrawPassWork {
  DrawQueue<SceneDraw> scene_draws;
  DrawQueue<UIDraw> ui_draws;
};
DrawPassWork work;

// Appends the rectangles called before image request `image_count`, from
// `next_rect` on, that escape culling; returns the first rectangle not taken.
// `survives(request, draw)` completes a rectangle's draw and says whether it
// escapes. So the work list holds images and rectangles in call order, and
// the stable sort treats them alike.
template <class Draw, class Request, class Survives>
size_t AppendRectsBefore(size_t image_count, size_t next_rect, const DrawQueue<Request>& rects,
                         DrawQueue<Draw>& draws, Survives survives) {
  for (; next_rect < rects.size() && rects[next_rect].images_before <= image_count; ++next_rect) {
    Draw draw;
    draw.index = static_cast<uint32_t>(next_rect);
    draw.is_rect = true;
    draw.sorting_order = rects[next_rect].sorting_order;
    if (survives(rects[next_rect], draw)) draws.Append() = draw;
  }
  return next_rect;
}

// SDL_RenderCopyEx of the whole texture with the geometry truncated to whole
// pixels, computing only what the window shows when the copy would be huge,
// then one line in the render log.
void CopySceneImage(SDL_Texture* texture, const SDL_FRect& destination, float angle,
                    const SDL_FPoint& center, SDL_RendererFlip flip) {
  const SDL_Rect whole_destination{TruncateToInt32(destination.x), TruncateToInt32(destination.y),
                                   TruncateToInt32(destination.w), TruncateToInt32(destination.h)};
  const SDL_Point whole_center{TruncateToInt32(center.x), TruncateToInt32(center.y)};
  ClippedRenderCopyEx(SdlRenderer(), texture, whole_destination, static_cast<double>(angle),
                      whole_center, flip);
  Helper::LogSceneCopy(kNoActorId, kNoActorName, SdlRenderer(), destination, angle, center, flip);
}

// The scene pass's rectangles and maps called before image request
// `image_count`, from `next_rect` and `next_map` on, appended in call order
// (rectangles that escape culling; maps always, since drawing one visits only
// the tiles that can show).
void AppendShapesBefore(size_t image_count, size_t& next_rect, size_t& next_map,
                        const SceneView& view) {
  const DrawQueues& queues = FrameDrawQueues();
  for (;;) {
    const bool rect_due = next_rect < queues.scene_rects.size() &&
                          queues.scene_rects[next_rect].images_before <= image_count;
    const bool map_due = next_map < queues.scene_maps.size() &&
                         queues.scene_maps[next_map].images_before <= image_count;
    if (!rect_due && !map_due) return;
    SceneDraw draw;
    if (rect_due && (!map_due || next_rect < queues.scene_maps[next_map].rects_before)) {
      const SceneRectDrawRequest& request = queues.scene_rects[next_rect];
      draw.index = static_cast<uint32_t>(next_rect++);
      draw.kind = SceneDrawKind::Rect;
      draw.sorting_order = request.sorting_order;
      draw.rect = ComputeSceneRectOfShape(view, request);
      if (IsSceneRectCulled(view, draw.rect)) continue;
    } else {
      draw.index = static_cast<uint32_t>(next_map);
      draw.kind = SceneDrawKind::Map;
      draw.sorting_order = queues.scene_maps[next_map++].sorting_order;
    }
    work.scene_draws.Append() = draw;
  }
}

// Draws the lines called before pixel request `pixel_count`, from `next_line`
// on; returns the first line not drawn.
size_t DrawLinesBefore(size_t pixel_count, size_t next_line) {
  const DrawQueue<LineDrawRequest>& lines = FrameDrawQueues().lines;
  while (next_line < lines.size() && lines[next_line].pixels_before <= pixel_count) {
    DrawLine(lines[next_line++], OutputWidth(), OutputHeight());
  }
  return next_line;
}
}  // namespace

void DrawSceneImages() {
  DrawQueues& queues = FrameDrawQueues();
  const float zoom = Camera::GetZoom();
  if (!IsUsableZoom(zoom)) {
    // No transform exists for this zoom: draw nothing and leave the renderer
    // scale alone, but still resolve the images so a missing one is reported
    // the same way whatever the camera does.
    for (const ImageDrawRequest& request : queues.scene_images) GetImage(request.image_name);
    queues.scene_images.clear();
    queues.scene_rects.clear();
    queues.scene_maps.clear();
    return;
  }
  const SceneView view =
      MakeSceneView(zoom, OutputWidth(), OutputHeight(), Camera::GetPositionX(),
                    Camera::GetPositionY());

  // Cull; the survivors keep call order.
  work.scene_draws.clear();
  size_t next_rect = 0;
  size_t next_map = 0;
  for (size_t i = 0; i < queues.scene_images.size(); ++i) {
    AppendShapesBefore(i, next_rect, next_map, view);
    const ImageDrawRequest& request = queues.scene_images[i];
    SceneDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.sorting_order = request.sorting_order;
    draw.texture = GetImage(request.image_name);
    int texture_width = 0, texture_height = 0;
    TextureSize(draw.texture, texture_width, texture_height);
    draw.rect = ComputeSceneRect(view, request.x, request.y, request.scale_x, request.scale_y,
                                 request.pivot_x, request.pivot_y,
                                 static_cast<float>(texture_width),
                                 static_cast<float>(texture_height));
    if (IsSceneRectCulled(view, draw.rect)) continue;
    work.scene_draws.Append() = draw;
  }
  AppendShapesBefore(queues.scene_images.size(), next_rect, next_map, view);

  work.scene_draws.StableSortBy([](const SceneDraw& draw) { return draw.sorting_order; });

  SDL_RenderSetScale(SdlRenderer(), zoom, zoom);
  for (const SceneDraw& draw : work.scene_draws) {
    if (draw.kind == SceneDrawKind::Rect) {
      FillSceneRect(draw.rect, queues.scene_rects[draw.index], zoom);
      continue;
    }
    if (draw.kind == SceneDrawKind::Map) {
      DrawMapRequest(queues.scene_maps[draw.index], view);
      continue;
    }
    const ImageDrawRequest& request = queues.scene_images[draw.index];
    SDL_SetTextureColorMod(draw.texture, request.r, request.g, request.b);
    SDL_SetTextureAlphaMod(draw.texture, request.a);
    int flip = SDL_FLIP_NONE;
    if (request.scale_x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
    if (request.scale_y < 0.0f) flip |= SDL_FLIP_VERTICAL;
    const SDL_FRect destination{draw.rect.left, draw.rect.top, draw.rect.width, draw.rect.height};
    const SDL_FPoint center{draw.rect.pivot_x, draw.rect.pivot_y};
    CopySceneImage(draw.texture, destination, static_cast<float>(request.rotation_degrees), center,
                   static_cast<SDL_RendererFlip>(flip));
  }
  queues.scene_images.clear();
  queues.scene_rects.clear();
  queues.scene_maps.clear();
}

void DrawUIImages() {
  DrawQueues& queues = FrameDrawQueues();
  const auto rect_survives = [](const UIRectDrawRequest& request, UIDraw&) {
    return !IsUIRectShapeCulled(request, OutputWidth(), OutputHeight());
  };
  work.ui_draws.clear();
  size_t next_rect = 0;
  for (size_t i = 0; i < queues.ui_images.size(); ++i) {
    next_rect = AppendRectsBefore(i, next_rect, queues.ui_rects, work.ui_draws, rect_survives);
    const UIImageDrawRequest& request = queues.ui_images[i];
    UIDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.sorting_order = request.sorting_order;
    draw.texture = GetImage(request.image_name);
    TextureSize(draw.texture, draw.width, draw.height);
    if (IsUIRectCulled(OutputWidth(), OutputHeight(), request.x, request.y,
                       static_cast<float>(draw.width), static_cast<float>(draw.height))) {
      continue;
    }
    work.ui_draws.Append() = draw;
  }
  AppendRectsBefore(queues.ui_images.size(), next_rect, queues.ui_rects, work.ui_draws,
                    rect_survives);

  work.ui_draws.StableSortBy([](const UIDraw& draw) { return draw.sorting_order; });

  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  for (const UIDraw& draw : work.ui_draws) {
    if (draw.is_rect) {
      FillUIRect(queues.ui_rects[draw.index]);
      continue;
    }
    const UIImageDrawRequest& request = queues.ui_images[draw.index];
    SDL_SetTextureColorMod(draw.texture, Low8(request.r), Low8(request.g), Low8(request.b));
    SDL_SetTextureAlphaMod(draw.texture, Low8(request.a));
    const SDL_Rect destination{request.x, request.y, draw.width, draw.height};
    SDL_RenderCopy(SdlRenderer(), draw.texture, nullptr, &destination);
  }
  queues.ui_images.clear();
  queues.ui_rects.clear();
}

void DrawPixels() {
  DrawQueues& queues = FrameDrawQueues();
  if (queues.pixels.empty() && queues.lines.empty()) return;
  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  size_t next_line = 0;
  for (size_t i = 0; i < queues.pixels.size(); ++i) {
    next_line = DrawLinesBefore(i, next_line);
    const PixelDrawRequest& pixel = queues.pixels[i];
    SDL_SetRenderDrawColor(SdlRenderer(), Low8(pixel.r), Low8(pixel.g), Low8(pixel.b),
                           Low8(pixel.a));
    SDL_RenderDrawPoint(SdlRenderer(), pixel.x, pixel.y);
  }
  DrawLinesBefore(queues.pixels.size(), next_line);
  queues.pixels.clear();
  queues.lines.clear();
}
