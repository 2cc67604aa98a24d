#include "render/draw_passes.h"

#include <algorithm>
#include <cmath>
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
// Far beyond any window, yet summed with a frame's size it stays an int.
constexpr int64_t kFarPixel = 1 << 30;

// Scene images carry no actor into the render log.
constexpr int kNoActorId = -1;
const std::string kNoActorName;

// What a pass's work list entry draws, and so which queue its index is into.
enum class DrawKind : uint8_t { kImage, kRect, kFrame, kLine, kCircle, kMap };

// One surviving scene request: culling resolves the texture and the rectangle
// once, the sort and the draw reuse them.
struct SceneDraw {
  uint32_t index = 0;  // into the queue of its kind
  DrawKind kind = DrawKind::kImage;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  SceneRect rect;  // a frame's: its untrimmed frame
};

struct UIDraw {
  uint32_t index = 0;  // into the queue of its kind
  DrawKind kind = DrawKind::kImage;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels; a frame's: its untrimmed frame
};

// The passes' work lists, kept across frames like the queues.
struct DrawPassWork {
  DrawQueue<SceneDraw> scene_draws;
  DrawQueue<UIDraw> ui_draws;
};
DrawPassWork work;

int32_t SortingOrderOf(const SceneFrameDrawRequest& request) {
  return request.placement.sorting_order;
}
int32_t SortingOrderOf(const UIFrameDrawRequest& request) {
  return request.placement.sorting_order;
}
template <class Request>
int32_t SortingOrderOf(const Request& request) {
  return request.sorting_order;
}

// One queue of a pass's requests other than images, walked in call order.
// `survives(request, draw)` completes a request's draw and says whether it
// escapes culling.
template <class Request, class Survives>
struct OtherQueue {
  const DrawQueue<Request>& queue;
  DrawKind kind;
  Survives survives;
  size_t next = 0;

  bool Due(size_t image_count) const {
    return next < queue.size() && queue[next].images_before <= image_count;
  }
  uint32_t NextCall() const { return queue[next].others_before; }
  template <class Draw>
  void Take(DrawQueue<Draw>& draws) {
    const Request& request = queue[next];
    Draw draw;
    draw.index = static_cast<uint32_t>(next++);
    draw.kind = kind;
    draw.sorting_order = SortingOrderOf(request);
    if (survives(request, draw)) draws.Append() = draw;
  }
};
template <class Request, class Survives>
OtherQueue<Request, Survives> Others(const DrawQueue<Request>& queue, DrawKind kind,
                                     Survives survives) {
  return OtherQueue<Request, Survives>{queue, kind, survives};
}

// Appends the requests of `others` called before image request `image_count`
// that escape culling, in call order. So the work list holds every kind in
// call order, and the stable sort treats them alike.
template <class Draw, class... Queues>
void AppendCalledBefore(size_t image_count, DrawQueue<Draw>& draws, Queues&... others) {
  while (true) {
    // Of the queues' next requests due before this image, the one called first.
    int first = -1, index = 0;
    uint32_t first_call = 0;
    const auto consider = [&](const auto& other) {
      if (other.Due(image_count) && (first < 0 || other.NextCall() < first_call)) {
        first = index;
        first_call = other.NextCall();
      }
      ++index;
    };
    (consider(others), ...);
    if (first < 0) return;
    index = 0;
    const auto take = [&](auto& other) {
      if (index++ == first) other.Take(draws);
    };
    (take(others), ...);
  }
}

// SDL_RenderCopyEx of the texture (or of its part `source`, when not null)
// with the geometry truncated to whole pixels, computing only what the window
// shows when the copy would be huge, then one line in the render log.
void CopySceneImage(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& destination,
                    float angle, const SDL_FPoint& center, SDL_RendererFlip flip) {
  const SDL_Rect whole_destination{TruncateToInt32(destination.x), TruncateToInt32(destination.y),
                                   TruncateToInt32(destination.w), TruncateToInt32(destination.h)};
  const SDL_Point whole_center{TruncateToInt32(center.x), TruncateToInt32(center.y)};
  ClippedRenderCopyEx(SdlRenderer(), texture, source, whole_destination,
                      static_cast<double>(angle), whole_center, flip);
  Helper::LogSceneCopy(kNoActorId, kNoActorName, SdlRenderer(), destination, angle, center, flip);
}

SDL_RendererFlip FlipOf(const ImageDrawRequest& request) {
  int flip = SDL_FLIP_NONE;
  if (request.scale_x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
  if (request.scale_y < 0.0f) flip |= SDL_FLIP_VERTICAL;
  return static_cast<SDL_RendererFlip>(flip);
}

void CopySceneFrame(const SceneDraw& draw, const SceneFrameDrawRequest& request) {
  const ImageDrawRequest& placement = request.placement;
  const SheetFrame& frame = request.frame;
  const float across = std::fabs(placement.scale_x), down = std::fabs(placement.scale_y);
  // The frame's pixels within the untrimmed frame, mirrored with it.
  const int32_t trim_left = placement.scale_x < 0.0f
                                ? frame.untrimmed_width - frame.trim_x - frame.source_width
                                : frame.trim_x;
  const int32_t trim_top = placement.scale_y < 0.0f
                               ? frame.untrimmed_height - frame.trim_y - frame.source_height
                               : frame.trim_y;
  const float offset_x = static_cast<float>(trim_left) * across;
  const float offset_y = static_cast<float>(trim_top) * down;
  const SDL_FRect destination{draw.rect.left + offset_x, draw.rect.top + offset_y,
                              static_cast<float>(frame.source_width) * across,
                              static_cast<float>(frame.source_height) * down};
  // Turned about the untrimmed frame's pivot.
  const SDL_FPoint center{draw.rect.pivot_x - offset_x, draw.rect.pivot_y - offset_y};
  const SDL_Rect source{frame.source_x, frame.source_y, frame.source_width, frame.source_height};
  SDL_SetTextureColorMod(draw.texture, placement.r, placement.g, placement.b);
  SDL_SetTextureAlphaMod(draw.texture, placement.a);
  CopySceneImage(draw.texture, &source, destination,
                 static_cast<float>(placement.rotation_degrees), center, FlipOf(placement));
}

void CopyUIFrame(const UIDraw& draw, const UIFrameDrawRequest& request) {
  const UIImageDrawRequest& placement = request.placement;
  const SheetFrame& frame = request.frame;
  SDL_SetTextureColorMod(draw.texture, Low8(placement.r), Low8(placement.g), Low8(placement.b));
  SDL_SetTextureAlphaMod(draw.texture, Low8(placement.a));
  const SDL_Rect source{frame.source_x, frame.source_y, frame.source_width, frame.source_height};
  // Culling kept the untrimmed frame's corner near the window, but a trim
  // offset of a huge frame could still overflow an int: such a part lies far
  // outside the window and is pulled in only to where it stays outside.
  const auto offset = [](int32_t corner, int32_t trim) {
    return static_cast<int>(std::min<int64_t>(int64_t{corner} + trim, kFarPixel));
  };
  const SDL_Rect destination{offset(placement.x, frame.trim_x), offset(placement.y, frame.trim_y),
                             frame.source_width, frame.source_height};
  SDL_RenderCopy(SdlRenderer(), draw.texture, &source, &destination);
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
    queues.scene_frames.clear();
    queues.scene_lines.clear();
    queues.scene_circles.clear();
    queues.scene_maps.clear();
    return;
  }
  const SceneView view =
      MakeSceneView(zoom, OutputWidth(), OutputHeight(), Camera::GetPositionX(),
                    Camera::GetPositionY());
  const auto rect_survives = [&view](const SceneRectDrawRequest& request, SceneDraw& draw) {
    draw.rect = ComputeSceneRectOfShape(view, request);
    return !IsSceneRectCulled(view, draw.rect);
  };
  const auto place = [&view](const ImageDrawRequest& request, float width, float height) {
    return ComputeSceneRect(view, request.x, request.y, request.scale_x, request.scale_y,
                            request.pivot_x, request.pivot_y, width, height);
  };
  const auto frame_survives = [&view, &place](const SceneFrameDrawRequest& request,
                                              SceneDraw& draw) {
    draw.texture = GetImage(request.placement.image_name);
    draw.rect = place(request.placement, static_cast<float>(request.frame.untrimmed_width),
                      static_cast<float>(request.frame.untrimmed_height));
    return !IsSceneRectCulled(view, draw.rect);
  };

  const auto line_survives = [&view](const SceneLineDrawRequest& request, SceneDraw&) {
    return !IsSceneLineCulled(view, request);
  };
  const auto circle_survives = [&view](const SceneCircleDrawRequest& request, SceneDraw&) {
    return !IsSceneCircleCulled(view, request);
  };
  auto rects = Others(queues.scene_rects, DrawKind::kRect, rect_survives);
  auto frames = Others(queues.scene_frames, DrawKind::kFrame, frame_survives);
  auto lines = Others(queues.scene_lines, DrawKind::kLine, line_survives);
  auto circles = Others(queues.scene_circles, DrawKind::kCircle, circle_survives);
  // Maps always: drawing one visits only the tiles that can show.
  auto maps = Others(queues.scene_maps, DrawKind::kMap,
                     [](const MapDrawRequest&, SceneDraw&) { return true; });

  // Cull; the survivors keep call order.
  work.scene_draws.clear();
  const bool any_others = queues.SceneOthersQueued() != 0;
  for (size_t i = 0; i < queues.scene_images.size(); ++i) {
    if (any_others) AppendCalledBefore(i, work.scene_draws, rects, frames, lines, circles, maps);
    const ImageDrawRequest& request = queues.scene_images[i];
    SceneDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.sorting_order = request.sorting_order;
    draw.texture = GetImage(request.image_name);
    int texture_width = 0, texture_height = 0;
    TextureSize(draw.texture, texture_width, texture_height);
    draw.rect = place(request, static_cast<float>(texture_width),
                      static_cast<float>(texture_height));
    if (IsSceneRectCulled(view, draw.rect)) continue;
    work.scene_draws.Append() = draw;
  }
  AppendCalledBefore(queues.scene_images.size(), work.scene_draws, rects, frames, lines,
                     circles, maps);

  work.scene_draws.StableSortBy([](const SceneDraw& draw) { return draw.sorting_order; });

  SDL_RenderSetScale(SdlRenderer(), zoom, zoom);
  for (const SceneDraw& draw : work.scene_draws) {
    if (draw.kind == DrawKind::kRect) {
      FillSceneRect(draw.rect, queues.scene_rects[draw.index], zoom);
      continue;
    }
    if (draw.kind == DrawKind::kFrame) {
      CopySceneFrame(draw, queues.scene_frames[draw.index]);
      continue;
    }
    if (draw.kind == DrawKind::kMap) {
      DrawMapRequest(queues.scene_maps[draw.index], view);
      continue;
    }
    if (draw.kind == DrawKind::kLine || draw.kind == DrawKind::kCircle) {
      // Drawn at the window's resolution.
      SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
      if (draw.kind == DrawKind::kLine) {
        DrawSceneLine(view, zoom, queues.scene_lines[draw.index], OutputWidth(), OutputHeight());
      } else {
        FillSceneCircle(view, zoom, queues.scene_circles[draw.index], OutputWidth(),
                        OutputHeight());
      }
      SDL_RenderSetScale(SdlRenderer(), zoom, zoom);
      continue;
    }
    const ImageDrawRequest& request = queues.scene_images[draw.index];
    SDL_SetTextureColorMod(draw.texture, request.r, request.g, request.b);
    SDL_SetTextureAlphaMod(draw.texture, request.a);
    const SDL_FRect destination{draw.rect.left, draw.rect.top, draw.rect.width, draw.rect.height};
    const SDL_FPoint center{draw.rect.pivot_x, draw.rect.pivot_y};
    CopySceneImage(draw.texture, nullptr, destination,
                   static_cast<float>(request.rotation_degrees), center, FlipOf(request));
  }
  queues.scene_images.clear();
  queues.scene_rects.clear();
  queues.scene_frames.clear();
  queues.scene_lines.clear();
  queues.scene_circles.clear();
  queues.scene_maps.clear();
}

void DrawUIImages() {
  DrawQueues& queues = FrameDrawQueues();
  const auto rect_survives = [](const UIRectDrawRequest& request, UIDraw&) {
    return !IsUIRectShapeCulled(request, OutputWidth(), OutputHeight());
  };
  const auto frame_survives = [](const UIFrameDrawRequest& request, UIDraw& draw) {
    draw.texture = GetImage(request.placement.image_name);
    draw.width = request.frame.untrimmed_width;
    draw.height = request.frame.untrimmed_height;
    return !IsUIRectCulled(OutputWidth(), OutputHeight(), request.placement.x, request.placement.y,
                           static_cast<float>(draw.width), static_cast<float>(draw.height));
  };
  const auto circle_survives = [](const UICircleDrawRequest& request, UIDraw&) {
    return !IsUICircleCulled(request, OutputWidth(), OutputHeight());
  };
  auto rects = Others(queues.ui_rects, DrawKind::kRect, rect_survives);
  auto frames = Others(queues.ui_frames, DrawKind::kFrame, frame_survives);
  auto circles = Others(queues.ui_circles, DrawKind::kCircle, circle_survives);
  work.ui_draws.clear();
  const bool any_others = queues.UIOthersQueued() != 0;
  for (size_t i = 0; i < queues.ui_images.size(); ++i) {
    if (any_others) AppendCalledBefore(i, work.ui_draws, rects, frames, circles);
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
  AppendCalledBefore(queues.ui_images.size(), work.ui_draws, rects, frames, circles);

  work.ui_draws.StableSortBy([](const UIDraw& draw) { return draw.sorting_order; });

  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  for (const UIDraw& draw : work.ui_draws) {
    if (draw.kind == DrawKind::kRect) {
      FillUIRect(queues.ui_rects[draw.index]);
      continue;
    }
    if (draw.kind == DrawKind::kFrame) {
      CopyUIFrame(draw, queues.ui_frames[draw.index]);
      continue;
    }
    if (draw.kind == DrawKind::kCircle) {
      FillUICircle(queues.ui_circles[draw.index], OutputWidth(), OutputHeight());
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
  queues.ui_frames.clear();
  queues.ui_circles.clear();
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
