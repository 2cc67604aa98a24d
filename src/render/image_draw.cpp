#include "render/image_draw.h"

#include <filesystem>
#include <string>

#include <SDL2/SDL_image.h>

#include "core/closest_names.h"
#include "core/process_exit.h"
#include "core/renderer.h"
#include "helper/helper.h"
#include "render/camera.h"
#include "render/draw_math.h"
#include "render/image_pixels.h"
#include "render/shape_draw.h"

DrawQueue<ImageDrawRequest> image_draw_queue;
DrawQueue<UIImageDrawRequest> ui_image_draw_queue;
std::vector<PixelDrawRequest> pixel_draw_queue;
std::unordered_map<std::string, SDL_Texture*> image_textures;

namespace {
// Scene images carry no actor into the render log.
constexpr int kNoActorId = -1;
const std::string kNoActorName;

// One surviving scene request: culling resolves the texture and the rectangle
// once, the sort and the draw reuse them.
struct SceneDraw {
  uint32_t index = 0;  // into image_draw_queue, or scene_rect_draw_queue for a rectangle
  bool is_rect = false;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  SceneRect rect;
};

struct UIDraw {
  uint32_t index = 0;  // into ui_image_draw_queue, or ui_rect_draw_queue for a rectangle
  bool is_rect = false;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels
};

// Kept across frames so that the passes allocate only while a queue grows.
std::vector<SceneDraw> scene_draws;
std::vector<SceneDraw> scene_draws_scratch;
std::vector<UIDraw> ui_draws;
std::vector<UIDraw> ui_draws_scratch;

// An empty texture counts as 0 x 0.
void TextureSize(SDL_Texture* texture, int& width, int& height) {
  width = 0;
  height = 0;
  if (texture == nullptr) return;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) {
    width = 0;
    height = 0;
  }
}

// The decoder sees only files that LoadImageSurface accepts.
SDL_Texture* LoadImageTexture(const std::string& path) {
  SDL_Surface* surface = LoadImageSurface(path);
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl_renderer, surface);
  SDL_FreeSurface(surface);
  return texture;
}

// Puts the surviving scene rectangles among the surviving images (both in call
// order) where they were called, so that the stable sort treats them alike.
void InterleaveSceneRects(const SceneView& view) {
  if (scene_rect_draw_queue.empty()) return;
  scene_draws_scratch.clear();
  size_t next_image = 0;
  for (size_t i = 0; i < scene_rect_draw_queue.size(); ++i) {
    const SceneRectDrawRequest& request = scene_rect_draw_queue[i];
    while (next_image < scene_draws.size() &&
           scene_draws[next_image].index < request.images_before) {
      scene_draws_scratch.push_back(scene_draws[next_image++]);
    }
    SceneDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.is_rect = true;
    draw.sorting_order = request.sorting_order;
    draw.rect = ComputeSceneRectOfShape(view, request);
    if (IsSceneRectCulled(view, draw.rect)) continue;
    scene_draws_scratch.push_back(draw);
  }
  while (next_image < scene_draws.size()) scene_draws_scratch.push_back(scene_draws[next_image++]);
  scene_draws.swap(scene_draws_scratch);
}

// The same for UI rectangles among UI images.
void InterleaveUIRects() {
  if (ui_rect_draw_queue.empty()) return;
  ui_draws_scratch.clear();
  size_t next_image = 0;
  for (size_t i = 0; i < ui_rect_draw_queue.size(); ++i) {
    const UIRectDrawRequest& request = ui_rect_draw_queue[i];
    while (next_image < ui_draws.size() && ui_draws[next_image].index < request.images_before) {
      ui_draws_scratch.push_back(ui_draws[next_image++]);
    }
    if (IsUIRectShapeCulled(request, output_width, output_height)) continue;
    UIDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.is_rect = true;
    draw.sorting_order = request.sorting_order;
    ui_draws_scratch.push_back(draw);
  }
  while (next_image < ui_draws.size()) ui_draws_scratch.push_back(ui_draws[next_image++]);
  ui_draws.swap(ui_draws_scratch);
}

// Draws the lines called before pixel request `pixel_count`, from `next_line`
// on; returns the first line not drawn.
size_t DrawLinesBefore(size_t pixel_count, size_t next_line) {
  while (next_line < line_draw_queue.size() &&
         line_draw_queue[next_line].pixels_before <= pixel_count) {
    DrawLine(line_draw_queue[next_line++], output_width, output_height);
  }
  return next_line;
}
}  // namespace

SDL_Texture* GetImage(const std::string& name) {
  auto found = image_textures.find(name);
  if (found != image_textures.end()) return found->second;

  const std::string path = "resources/images/" + name + ".png";
  std::error_code error;
  if (!std::filesystem::exists(path, error)) {
    ExitWithMessage("error: missing image " + name,
                    "note: " + MissingNameNote("image", name,
                                               FileStemsIn("resources/images", ".png")));
  }
  // A file that does not decode is cached as an empty texture: it draws nothing.
  SDL_Texture* texture = LoadImageTexture(path);
  image_textures.emplace(name, texture);
  return texture;
}

void DrawSceneImages() {
  const float zoom = camera_zoom;
  if (!IsUsableZoom(zoom)) {
    // No transform exists for this zoom: draw nothing and leave the renderer
    // scale alone, but still resolve the images so a missing one is reported
    // the same way whatever the camera does.
    for (const ImageDrawRequest& request : image_draw_queue) GetImage(request.image_name);
    image_draw_queue.clear();
    scene_rect_draw_queue.clear();
    return;
  }
  const SceneView view =
      MakeSceneView(zoom, output_width, output_height, camera_position_x, camera_position_y);

  // Cull; the survivors keep call order.
  scene_draws.clear();
  for (size_t i = 0; i < image_draw_queue.size(); ++i) {
    const ImageDrawRequest& request = image_draw_queue[i];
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
    scene_draws.push_back(draw);
  }
  InterleaveSceneRects(view);

  StableSortInPlace(scene_draws, scene_draws_scratch,
                    [](const SceneDraw& draw) { return draw.sorting_order; });

  SDL_RenderSetScale(sdl_renderer, zoom, zoom);
  for (const SceneDraw& draw : scene_draws) {
    if (draw.is_rect) {
      FillSceneRect(draw.rect, scene_rect_draw_queue[draw.index], zoom);
      continue;
    }
    const ImageDrawRequest& request = image_draw_queue[draw.index];
    SDL_SetTextureColorMod(draw.texture, request.r, request.g, request.b);
    SDL_SetTextureAlphaMod(draw.texture, request.a);
    int flip = SDL_FLIP_NONE;
    if (request.scale_x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
    if (request.scale_y < 0.0f) flip |= SDL_FLIP_VERTICAL;
    const SDL_FRect destination{draw.rect.left, draw.rect.top, draw.rect.width, draw.rect.height};
    const SDL_FPoint center{draw.rect.pivot_x, draw.rect.pivot_y};
    Helper::SDL_RenderCopyEx(kNoActorId, kNoActorName, sdl_renderer, draw.texture, &destination,
                             static_cast<float>(request.rotation_degrees), &center,
                             static_cast<SDL_RendererFlip>(flip));
  }
  image_draw_queue.clear();
  scene_rect_draw_queue.clear();
}

void DrawUIImages() {
  ui_draws.clear();
  for (size_t i = 0; i < ui_image_draw_queue.size(); ++i) {
    const UIImageDrawRequest& request = ui_image_draw_queue[i];
    UIDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.sorting_order = request.sorting_order;
    draw.texture = GetImage(request.image_name);
    TextureSize(draw.texture, draw.width, draw.height);
    if (IsUIRectCulled(output_width, output_height, request.x, request.y,
                       static_cast<float>(draw.width), static_cast<float>(draw.height))) {
      continue;
    }
    ui_draws.push_back(draw);
  }
  InterleaveUIRects();

  StableSortInPlace(ui_draws, ui_draws_scratch,
                    [](const UIDraw& draw) { return draw.sorting_order; });

  SDL_RenderSetScale(sdl_renderer, 1.0f, 1.0f);
  for (const UIDraw& draw : ui_draws) {
    if (draw.is_rect) {
      FillUIRect(ui_rect_draw_queue[draw.index]);
      continue;
    }
    const UIImageDrawRequest& request = ui_image_draw_queue[draw.index];
    SDL_SetTextureColorMod(draw.texture, Low8(request.r), Low8(request.g), Low8(request.b));
    SDL_SetTextureAlphaMod(draw.texture, Low8(request.a));
    const SDL_Rect destination{request.x, request.y, draw.width, draw.height};
    SDL_RenderCopy(sdl_renderer, draw.texture, nullptr, &destination);
  }
  ui_image_draw_queue.clear();
  ui_rect_draw_queue.clear();
}

void DrawPixels() {
  if (pixel_draw_queue.empty() && line_draw_queue.empty()) return;
  SDL_RenderSetScale(sdl_renderer, 1.0f, 1.0f);
  size_t next_line = 0;
  for (size_t i = 0; i < pixel_draw_queue.size(); ++i) {
    next_line = DrawLinesBefore(i, next_line);
    const PixelDrawRequest& pixel = pixel_draw_queue[i];
    SDL_SetRenderDrawColor(sdl_renderer, Low8(pixel.r), Low8(pixel.g), Low8(pixel.b),
                           Low8(pixel.a));
    SDL_RenderDrawPoint(sdl_renderer, pixel.x, pixel.y);
  }
  DrawLinesBefore(pixel_draw_queue.size(), next_line);
  pixel_draw_queue.clear();
  line_draw_queue.clear();
}

void ClearImageQueues() {
  image_draw_queue.clear();
  ui_image_draw_queue.clear();
  pixel_draw_queue.clear();
  ClearShapeQueues();
}

namespace Image {
void Draw(std::string_view image_name, float x, float y) {
  ImageDrawRequest& request = image_draw_queue.Append();
  request.image_name.assign(image_name);
  request.x = x;
  request.y = y;
}

void DrawEx(std::string_view image_name, float x, float y, float rotation_degrees,
            float scale_x, float scale_y, float pivot_x, float pivot_y, float r, float g,
            float b, float a, float sorting_order) {
  ImageDrawRequest& request = image_draw_queue.Append();
  request.image_name.assign(image_name);
  request.x = x;
  request.y = y;
  request.rotation_degrees = TruncateToInt32(rotation_degrees);
  request.scale_x = scale_x;
  request.scale_y = scale_y;
  request.pivot_x = pivot_x;
  request.pivot_y = pivot_y;
  request.r = TruncateToLow8(r);
  request.g = TruncateToLow8(g);
  request.b = TruncateToLow8(b);
  request.a = TruncateToLow8(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawUI(std::string_view image_name, float x, float y) {
  UIImageDrawRequest& request = ui_image_draw_queue.Append();
  request.image_name.assign(image_name);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
}

void DrawUIEx(std::string_view image_name, float x, float y, float r, float g, float b,
              float a, float sorting_order) {
  UIImageDrawRequest& request = ui_image_draw_queue.Append();
  request.image_name.assign(image_name);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawPixel(float x, float y, float r, float g, float b, float a) {
  pixel_draw_queue.push_back(PixelDrawRequest{TruncateToInt32(x), TruncateToInt32(y),
                                              TruncateToInt32(r), TruncateToInt32(g),
                                              TruncateToInt32(b), TruncateToInt32(a)});
}

glm::vec2 GetSize(std::string_view image_name) {
  int width = 0, height = 0;
  TextureSize(GetImage(std::string(image_name)), width, height);
  return glm::vec2(static_cast<float>(width), static_cast<float>(height));
}
}  // namespace Image
