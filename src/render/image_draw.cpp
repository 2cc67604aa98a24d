/*
 * Keeps the per-frame queues that the Image calls fill (scene and UI images, scene and UI
 * rectangles, pixels, lines) and a name-to-texture cache that lasts the whole run. DrawSceneImages
 * culls scene images and rectangles against the camera view, merges the rectangles back in at
 * their call positions, stable-sorts by sorting order and draws at the camera zoom. DrawUIImages
 * does the same in window pixels at scale 1, and DrawPixels draws pixels and lines together in
 * call order. Each pass empties only its own queues, while ClearImageQueues empties them all.
 * GetImage loads textures on first use, RegisterGeneratedImage adds them, and nothing here removes
 * one.
 */
#include "render/image_draw.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_image.h>

#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/renderer.h"
#include "helper/helper.h"
#include "render/camera.h"
#include "render/draw_math.h"
#include "render/image_pixels.h"
#include "render/shape_draw.h"

namespace {
// Scene images carry no actor into the render log.
constexpr int kNoActorId = -1;
const std::string kNoActorName;

// One surviving scene request: culling resolves the texture and the rectangle
// once, the sort and the draw reuse them.
struct SceneDraw {
  uint32_t index = 0;  // into scene_images, or scene_rects for a rectangle
  // Says which queue `index` points into; only InterleaveRects sets it.
  bool is_rect = false;
  int32_t sorting_order = 0;
  // Null for rectangles, and for images whose file did not decode.
  SDL_Texture* texture = nullptr;
  SceneRect rect;
};

struct UIDraw {
  uint32_t index = 0;  // into ui_images, or ui_rects for a rectangle
  bool is_rect = false;
  int32_t sorting_order = 0;
  SDL_Texture* texture = nullptr;
  // Left at 0 for rectangles; FillUIRect reads the size from the request.
  int width = 0, height = 0;  // pixels
};

// The image and shape side of rendering. Queues are cleared, never freed, and
// the work lists are kept across frames, so the passes allocate only while a
// queue grows.
struct ImageDrawState {
  // Requests of the frame being built, in call order; each pass empties its own.
  DrawQueue<ImageDrawRequest> scene_images;
  DrawQueue<UIImageDrawRequest> ui_images;
  // Each line records how many pixels were queued before it, which lets DrawPixels restore the
  // call order of the two lists.
  std::vector<PixelDrawRequest> pixels;
  // Each rectangle records how many images were queued before it (`images_before`), which
  // InterleaveRects uses.
  std::vector<SceneRectDrawRequest> scene_rects;
  std::vector<UIRectDrawRequest> ui_rects;
  std::vector<LineDrawRequest> lines;

  // Every image drawn or generated so far, by name, for the whole run.
  std::unordered_map<std::string, SDL_Texture*> textures;

  // The scratch vectors are buffers for InterleaveRects and StableSortInPlace; between passes
  // their contents mean nothing.
  std::vector<SceneDraw> scene_draws;
  std::vector<SceneDraw> scene_draws_scratch;
  std::vector<UIDraw> ui_draws;
  std::vector<UIDraw> ui_draws_scratch;
};
// The single instance that every function in this file reads and writes.
ImageDrawState state;

// An empty texture counts as 0 x 0.
void TextureSize(SDL_Texture* texture, int& width, int& height) {
  // The outputs are reset first, so a null texture or a failed query gives 0 x 0 and the image
  // gets an empty rectangle.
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
  // A rejected or undecodable file gives null, which GetImage caches as an empty texture.
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(SdlRenderer(), surface);
  // SDL_CreateTextureFromSurface copies the pixels, so the surface can be freed at once.
  SDL_FreeSurface(surface);
  return texture;
}

// Puts the surviving rectangles among the surviving images (both in call
// order) where they were called, so that the stable sort treats them alike.
// `survives(request, draw)` completes a rectangle's draw and says whether it
// escapes culling.
template <class Draw, class Request, class Survives>
void InterleaveRects(const std::vector<Request>& rects, std::vector<Draw>& draws,
                     std::vector<Draw>& scratch, Survives survives) {
  // With no rectangles the image list is already in its final pre-sort order, so no copy is made.
  if (rects.empty()) return;
  scratch.clear();
  size_t next_image = 0;
  for (size_t i = 0; i < rects.size(); ++i) {
    const Request& request = rects[i];
    // `index` is the image's position in its queue, so this comparison works even when earlier
    // images were culled. For example, with images 0, 1 and 3 surviving and a rectangle queued
    // after two images (images_before 2), the result is image 0, image 1, the rectangle, then
    // image 3.
    while (next_image < draws.size() && draws[next_image].index < request.images_before) {
      scratch.push_back(draws[next_image++]);
    }
    Draw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.is_rect = true;
    draw.sorting_order = request.sorting_order;
    // A culled rectangle is dropped, but the images before it have already been moved, so the
    // order is kept.
    if (!survives(request, draw)) continue;
    scratch.push_back(draw);
  }
  while (next_image < draws.size()) scratch.push_back(draws[next_image++]);
  // After the swap, scratch holds the old list; the sort reuses it as its buffer.
  draws.swap(scratch);
}

// Draws the lines called before pixel request `pixel_count`, from `next_line`
// on; returns the first line not drawn.
size_t DrawLinesBefore(size_t pixel_count, size_t next_line) {
  while (next_line < state.lines.size() &&
         state.lines[next_line].pixels_before <= pixel_count) {
    DrawLine(state.lines[next_line++], OutputWidth(), OutputHeight());
  }
  return next_line;
}
}  // namespace

SDL_Texture* GetImage(const std::string& name) {
  // A hit returns the cached value even when it is null, so a file that did not decode is never
  // read again.
  auto found = state.textures.find(name);
  if (found != state.textures.end()) return found->second;

  const std::string path = ImageFilePath(name);
  std::error_code error;
  // The error_code overload does not throw. A filesystem error makes exists return false, so it is
  // reported as a missing image.
  if (!std::filesystem::exists(path, error)) {
    ExitWithMessage("error: missing image " + name,
                    "note: " + MissingNameNote("image", name,
                                               GameFolder::ResourceNames(GameFolder::kImages)));
  }
  // A file that does not decode is cached as an empty texture: it draws nothing.
  SDL_Texture* texture = LoadImageTexture(path);
  state.textures.emplace(name, texture);
  return texture;
}

void RegisterGeneratedImage(const std::string& name, SDL_Surface* pixels) {
  // An entry already cached under the name wins, whether it was loaded from a file or generated,
  // and the new pixels are ignored.
  if (state.textures.count(name) != 0) return;
  SDL_Texture* texture =
      pixels != nullptr ? SDL_CreateTextureFromSurface(SdlRenderer(), pixels) : nullptr;
  if (texture != nullptr) KeepGeneratedPixels(texture, pixels);
  // A null entry, from null pixels or a failed texture creation, still claims the name: its draws
  // show nothing and look for no file.
  state.textures.emplace(name, texture);
}

bool IsImageCached(const std::string& name) { return state.textures.count(name) != 0; }

// A linear scan over the whole cache. The returned pointer is the map's key, which stays valid
// because this file never erases entries. When given null, it may return the name of any entry
// cached as empty.
const std::string* CachedImageName(SDL_Texture* texture) {
  for (const auto& [name, image] : state.textures) {
    if (image == texture) return &name;
  }
  return nullptr;
}

void DrawSceneImages() {
  const float zoom = Camera::GetZoom();
  if (!IsUsableZoom(zoom)) {
    // No transform exists for this zoom: draw nothing and leave the renderer
    // scale alone, but still resolve the images so a missing one is reported
    // the same way whatever the camera does.
    for (const ImageDrawRequest& request : state.scene_images) GetImage(request.image_name);
    state.scene_images.clear();
    state.scene_rects.clear();
    return;
  }
  // The view is built once and shared by image culling, rectangle culling and rectangle placement.
  const SceneView view =
      MakeSceneView(zoom, OutputWidth(), OutputHeight(), Camera::GetPositionX(),
                    Camera::GetPositionY());

  // Cull; the survivors keep call order.
  state.scene_draws.clear();
  for (size_t i = 0; i < state.scene_images.size(); ++i) {
    const ImageDrawRequest& request = state.scene_images[i];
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
    // GetImage has already run for a culled request, so a missing image is reported even when it
    // is off screen.
    if (IsSceneRectCulled(view, draw.rect)) continue;
    state.scene_draws.push_back(draw);
  }
  InterleaveRects(state.scene_rects, state.scene_draws, state.scene_draws_scratch,
                  [&view](const SceneRectDrawRequest& request, SceneDraw& draw) {
                    // A rectangle has no texture; its rect comes from the shape request alone.
                    draw.rect = ComputeSceneRectOfShape(view, request);
                    return !IsSceneRectCulled(view, draw.rect);
                  });

  // Because the sort is stable, equal sorting orders keep call order, with each rectangle at its
  // call position.
  StableSortInPlace(state.scene_draws, state.scene_draws_scratch,
                    [](const SceneDraw& draw) { return draw.sorting_order; });

  // This scale stays set after the pass; the UI and pixel passes reset it to 1 before drawing.
  SDL_RenderSetScale(SdlRenderer(), zoom, zoom);
  for (const SceneDraw& draw : state.scene_draws) {
    if (draw.is_rect) {
      FillSceneRect(draw.rect, state.scene_rects[draw.index], zoom);
      continue;
    }
    const ImageDrawRequest& request = state.scene_images[draw.index];
    // The colour and alpha are set for every draw, because one texture can be shared by many
    // requests with different colours.
    SDL_SetTextureColorMod(draw.texture, request.r, request.g, request.b);
    SDL_SetTextureAlphaMod(draw.texture, request.a);
    int flip = SDL_FLIP_NONE;
    // A negative scale becomes a flip; each axis is tested on its own.
    if (request.scale_x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
    if (request.scale_y < 0.0f) flip |= SDL_FLIP_VERTICAL;
    const SDL_FRect destination{draw.rect.left, draw.rect.top, draw.rect.width, draw.rect.height};
    const SDL_FPoint center{draw.rect.pivot_x, draw.rect.pivot_y};
    Helper::SDL_RenderCopyEx(kNoActorId, kNoActorName, SdlRenderer(), draw.texture, &destination,
                             static_cast<float>(request.rotation_degrees), &center,
                             static_cast<SDL_RendererFlip>(flip));
  }
  state.scene_images.clear();
  state.scene_rects.clear();
}

void DrawUIImages() {
  state.ui_draws.clear();
  // There is no zoom check here: UI positions are window pixels whatever the camera does.
  for (size_t i = 0; i < state.ui_images.size(); ++i) {
    const UIImageDrawRequest& request = state.ui_images[i];
    UIDraw draw;
    draw.index = static_cast<uint32_t>(i);
    draw.sorting_order = request.sorting_order;
    draw.texture = GetImage(request.image_name);
    TextureSize(draw.texture, draw.width, draw.height);
    // The cull uses the texture's own size from the top-left corner; the image is drawn unscaled.
    if (IsUIRectCulled(OutputWidth(), OutputHeight(), request.x, request.y,
                       static_cast<float>(draw.width), static_cast<float>(draw.height))) {
      continue;
    }
    state.ui_draws.push_back(draw);
  }
  InterleaveRects(state.ui_rects, state.ui_draws, state.ui_draws_scratch,
                  [](const UIRectDrawRequest& request, UIDraw&) {
                    return !IsUIRectShapeCulled(request, OutputWidth(), OutputHeight());
                  });

  StableSortInPlace(state.ui_draws, state.ui_draws_scratch,
                    [](const UIDraw& draw) { return draw.sorting_order; });

  // This resets the zoom scale that the scene pass leaves on the renderer.
  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  for (const UIDraw& draw : state.ui_draws) {
    if (draw.is_rect) {
      FillUIRect(state.ui_rects[draw.index]);
      continue;
    }
    const UIImageDrawRequest& request = state.ui_images[draw.index];
    // DrawUIEx stores full int32 colours, which are cut to 8 bits only here; for example, 300
    // becomes 44.
    SDL_SetTextureColorMod(draw.texture, Low8(request.r), Low8(request.g), Low8(request.b));
    SDL_SetTextureAlphaMod(draw.texture, Low8(request.a));
    const SDL_Rect destination{request.x, request.y, draw.width, draw.height};
    SDL_RenderCopy(SdlRenderer(), draw.texture, nullptr, &destination);
  }
  state.ui_images.clear();
  state.ui_rects.clear();
}

void DrawPixels() {
  // With nothing queued, the renderer scale is left as it is.
  if (state.pixels.empty() && state.lines.empty()) return;
  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  size_t next_line = 0;
  for (size_t i = 0; i < state.pixels.size(); ++i) {
    // Example: with pixels P0 and P1 and a line queued between them (pixels_before 1), step 0
    // draws only P0, and step 1 draws the line and then P1.
    next_line = DrawLinesBefore(i, next_line);
    const PixelDrawRequest& pixel = state.pixels[i];
    SDL_SetRenderDrawColor(SdlRenderer(), Low8(pixel.r), Low8(pixel.g), Low8(pixel.b),
                           Low8(pixel.a));
    SDL_RenderDrawPoint(SdlRenderer(), pixel.x, pixel.y);
  }
  // Draws the lines queued after the last pixel, or every line when there are no pixels.
  DrawLinesBefore(state.pixels.size(), next_line);
  state.pixels.clear();
  state.lines.clear();
}

// The texture cache and the work lists are left alone.
void ClearImageQueues() {
  state.scene_images.clear();
  state.ui_images.clear();
  state.pixels.clear();
  state.scene_rects.clear();
  state.ui_rects.clear();
  state.lines.clear();
}

ImageDrawRequest& QueueSceneImage() { return state.scene_images.Append(); }

const DrawQueue<ImageDrawRequest>& QueuedSceneImages() { return state.scene_images; }
const DrawQueue<UIImageDrawRequest>& QueuedUIImages() { return state.ui_images; }
const std::vector<PixelDrawRequest>& QueuedPixels() { return state.pixels; }

namespace Image {
void Draw(std::string_view image_name, float x, float y) {
  // Only the name and position are written; the other fields keep what Append leaves in the slot.
  ImageDrawRequest& request = state.scene_images.Append();
  request.image_name.assign(image_name);
  request.x = x;
  request.y = y;
}

void DrawEx(std::string_view image_name, float x, float y, float rotation_degrees,
            float scale_x, float scale_y, float pivot_x, float pivot_y, float r, float g,
            float b, float a, float sorting_order) {
  ImageDrawRequest& request = state.scene_images.Append();
  request.image_name.assign(image_name);
  request.x = x;
  request.y = y;
  // Truncated toward zero, so 45.9 degrees becomes 45 and -45.9 becomes -45.
  request.rotation_degrees = TruncateToInt32(rotation_degrees);
  request.scale_x = scale_x;
  request.scale_y = scale_y;
  request.pivot_x = pivot_x;
  request.pivot_y = pivot_y;
  // The low 8 bits of the truncated value: 255.9 gives 255, 256 gives 0 and -1 gives 255.
  request.r = TruncateToLow8(r);
  request.g = TruncateToLow8(g);
  request.b = TruncateToLow8(b);
  request.a = TruncateToLow8(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawUI(std::string_view image_name, float x, float y) {
  UIImageDrawRequest& request = state.ui_images.Append();
  request.image_name.assign(image_name);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
}

void DrawUIEx(std::string_view image_name, float x, float y, float r, float g, float b,
              float a, float sorting_order) {
  UIImageDrawRequest& request = state.ui_images.Append();
  request.image_name.assign(image_name);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
  // Kept as full int32 values, unlike DrawEx; DrawUIImages cuts them to 8 bits.
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawPixel(float x, float y, float r, float g, float b, float a) {
  // Stored without range checks; DrawPixels keeps the low 8 bits of each colour.
  state.pixels.push_back(PixelDrawRequest{TruncateToInt32(x), TruncateToInt32(y),
                                              TruncateToInt32(r), TruncateToInt32(g),
                                              TruncateToInt32(b), TruncateToInt32(a)});
}

glm::vec2 GetSize(std::string_view image_name) {
  int width = 0, height = 0;
  // This goes through GetImage, so asking for a size loads and caches the image, and a missing
  // file ends the run just as a draw would.
  TextureSize(GetImage(std::string(image_name)), width, height);
  return glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

void DrawRect(float x, float y, float width, float height, float r, float g, float b, float a,
              float sorting_order) {
  SceneRectDrawRequest request;
  request.x = x;
  request.y = y;
  request.width = width;
  request.height = height;
  request.r = TruncateToLow8(r);
  request.g = TruncateToLow8(g);
  request.b = TruncateToLow8(b);
  request.a = TruncateToLow8(a);
  request.sorting_order = TruncateToInt32(sorting_order);
  // The count of scene images queued so far, which places this rectangle among them in
  // InterleaveRects.
  request.images_before = static_cast<uint32_t>(state.scene_images.size());
  state.scene_rects.push_back(request);
}

void DrawRectUI(float x, float y, float width, float height, float r, float g, float b,
                float a, float sorting_order) {
  UIRectDrawRequest request;
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
  request.width = TruncateToInt32(width);
  request.height = TruncateToInt32(height);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  request.sorting_order = TruncateToInt32(sorting_order);
  // Counts only UI images, so UI rectangles interleave with UI images alone.
  request.images_before = static_cast<uint32_t>(state.ui_images.size());
  state.ui_rects.push_back(request);
}

void DrawLineUI(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
  LineDrawRequest request;
  request.x1 = TruncateToInt32(x1);
  request.y1 = TruncateToInt32(y1);
  request.x2 = TruncateToInt32(x2);
  request.y2 = TruncateToInt32(y2);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  // The count of pixels queued so far, which DrawLinesBefore uses to draw this line between the
  // right pixels.
  request.pixels_before = static_cast<uint32_t>(state.pixels.size());
  state.lines.push_back(request);
}
}  // namespace Image
