/*
 * Turns the Image calls into queued draw requests, one per draw call, converting float arguments
 * as it goes. Scene positions, sizes and scales stay floats, while UI positions, sizes, UI colours
 * and every sorting order pass through TruncateToInt32, and scene colours keep their low 8 bits.
 * Images and pixels go straight onto their queues. Rectangles, lines, circles, maps and sheet
 * frames go through AppendSceneOther or AppendUIOther, which stamp each request with the counts
 * already queued for its pass so that the pass can restore call order. The size and frame queries
 * read the image and sheet caches and queue nothing.
 */
#include "render/image_calls.h"

#include <string>

#include "render/draw_math.h"
#include "render/draw_queues.h"
#include "render/image_cache.h"
#include "render/sheet_cache.h"

namespace {
// Every draw request keeps each colour channel's low 8 bits.
template <typename Request>
void SetRequestColour(Request& request, float r, float g, float b, float a) {
  request.r = TruncateToLow8(r);
  request.g = TruncateToLow8(g);
  request.b = TruncateToLow8(b);
  request.a = TruncateToLow8(a);
}

// Fills every field of a slot that Append has already reset; rotation is stored as a whole number
// of degrees.
void SetSceneRequest(ImageDrawRequest& request, std::string_view image_name, float x, float y,
                     float rotation_degrees, float scale_x, float scale_y, float pivot_x,
                     float pivot_y, float r, float g, float b, float a, float sorting_order) {
  request.image_name.assign(image_name);
  request.x = x;
  request.y = y;
  request.rotation_degrees = TruncateToInt32(rotation_degrees);
  request.scale_x = scale_x;
  request.scale_y = scale_y;
  request.pivot_x = pivot_x;
  request.pivot_y = pivot_y;
  SetRequestColour(request, r, g, b, a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

// Unlike scene colours, UI colour channels are stored as full int32 values here, with nothing
// masked off.
void SetUIRequest(UIImageDrawRequest& request, std::string_view image_name, float x, float y,
                  float r, float g, float b, float a, float sorting_order) {
  request.image_name.assign(image_name);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

// A request of the scene pass other than an image, marked with its place in
// call order (see draw_requests.h).
template <class Request>
Request& AppendSceneOther(DrawQueue<Request>& queue) {
  // The counts are read before Append, so they do not include the new request. For example, after
  // 3 scene images and 2 rectangles, a new circle gets images_before 3 and others_before 2.
  // Appending first would make SceneOthersQueued count the circle itself.
  const DrawQueues& queues = FrameDrawQueues();
  const auto images = static_cast<uint32_t>(queues.scene_images.size());
  const uint32_t others = queues.SceneOthersQueued();
  Request& request = queue.Append();
  request.images_before = images;
  request.others_before = others;
  return request;
}

template <class Request>
Request& AppendUIOther(DrawQueue<Request>& queue) {
  const DrawQueues& queues = FrameDrawQueues();
  const auto images = static_cast<uint32_t>(queues.ui_images.size());
  const uint32_t others = queues.UIOthersQueued();
  Request& request = queue.Append();
  request.images_before = images;
  request.others_before = others;
  return request;
}

// The sheet is read and the frame found now, so a missing one ends the run
// at the call that names it.
template <class Request>
Request& AppendFrame(std::string_view image_name, const FrameChoice& choice, DrawQueue<Request>& queue,
                     Request& (*append_other)(DrawQueue<Request>&)) {
  // The sheet and frame are resolved before append_other runs, so the counts it stamps are taken
  // only once the lookup has succeeded.
  const SpriteSheet& sheet = GetSpriteSheet(image_name);
  const SheetFrame frame = FrameOf(sheet, SheetFrameNumber(image_name, sheet, choice));
  // The placement has its default values from Append; the caller assigns its name and fields.
  Request& request = append_other(queue);
  request.frame = frame;
  return request;
}

// Pairs the scene frame queue with the scene pass's stamping function, so frames sort among scene
// images and the other scene requests.
SceneFrameDrawRequest& AppendSceneFrame(std::string_view image_name, const FrameChoice& choice) {
  return AppendFrame(image_name, choice, FrameDrawQueues().scene_frames, &AppendSceneOther<SceneFrameDrawRequest>);
}

UIFrameDrawRequest& AppendUIFrame(std::string_view image_name, const FrameChoice& choice) {
  return AppendFrame(image_name, choice, FrameDrawQueues().ui_frames, &AppendUIOther<UIFrameDrawRequest>);
}

}  // namespace

namespace Image {
// Every field except the name and position keeps its Append default: no rotation, scale 1, centred
// pivot, white, sorting order 0.
void Draw(std::string_view image_name, float x, float y) {
  ImageDrawRequest& request = FrameDrawQueues().scene_images.Append();
  request.image_name.assign(image_name);
  request.x = x;
  request.y = y;
}

void DrawEx(std::string_view image_name, float x, float y, float rotation_degrees,
            float scale_x, float scale_y, float pivot_x, float pivot_y, float r, float g,
            float b, float a, float sorting_order) {
  SetSceneRequest(FrameDrawQueues().scene_images.Append(), image_name, x, y, rotation_degrees,
                  scale_x, scale_y, pivot_x, pivot_y, r, g, b, a, sorting_order);
}

// Coordinates are truncated to whole window pixels, so 10.9 becomes 10. Colour and sorting order
// keep their defaults.
void DrawUI(std::string_view image_name, float x, float y) {
  UIImageDrawRequest& request = FrameDrawQueues().ui_images.Append();
  request.image_name.assign(image_name);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
}

void DrawUIEx(std::string_view image_name, float x, float y, float r, float g, float b,
              float a, float sorting_order) {
  SetUIRequest(FrameDrawQueues().ui_images.Append(), image_name, x, y, r, g, b, a,
               sorting_order);
}

// Replaces the whole slot that Append returned. Pixels carry no order marker; lines count the
// pixels queued before them instead.
void DrawPixel(float x, float y, float r, float g, float b, float a) {
  FrameDrawQueues().pixels.Append() =
      PixelDrawRequest{TruncateToInt32(x), TruncateToInt32(y), TruncateToInt32(r),
                       TruncateToInt32(g), TruncateToInt32(b), TruncateToInt32(a)};
}

// Loads the image into the cache if it is not there yet, so a missing file ends the run here just
// as a draw would. A file that does not decode reports 0 x 0.
glm::vec2 GetSize(std::string_view image_name) {
  int width = 0, height = 0;
  TextureSize(GetImage(std::string(image_name)), width, height);
  return glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

// x, y is the rectangle's centre in world units, and width and height stay floats.
void DrawRect(float x, float y, float width, float height, float r, float g, float b, float a,
              float sorting_order) {
  SceneRectDrawRequest& request = AppendSceneOther(FrameDrawQueues().scene_rects);
  request.x = x;
  request.y = y;
  request.width = width;
  request.height = height;
  SetRequestColour(request, r, g, b, a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawRectUI(float x, float y, float width, float height, float r, float g, float b,
                float a, float sorting_order) {
  // This goes through AppendUIOther, so the rectangle sorts among UI images in call order.
  UIRectDrawRequest& request = AppendUIOther(FrameDrawQueues().ui_rects);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
  request.width = TruncateToInt32(width);
  request.height = TruncateToInt32(height);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawLineUI(float x1, float y1, float x2, float y2, float r, float g, float b, float a) {
  LineDrawRequest& request = FrameDrawQueues().lines.Append();
  request.x1 = TruncateToInt32(x1);
  request.y1 = TruncateToInt32(y1);
  request.x2 = TruncateToInt32(x2);
  request.y2 = TruncateToInt32(y2);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  // Records the pixel requests already queued so the pixel pass can interleave lines and pixels in
  // call order. For example, after 4 DrawPixel calls this line gets 4.
  request.pixels_before = static_cast<uint32_t>(FrameDrawQueues().pixels.size());
}

// AppendSceneFrame has already found the frame, so the name is stored in the placement here. The
// other placement fields keep their defaults, as in Draw.
void DrawFrame(std::string_view image_name, const FrameChoice& frame, float x, float y) {
  ImageDrawRequest& placement = AppendSceneFrame(image_name, frame).placement;
  placement.image_name.assign(image_name);
  placement.x = x;
  placement.y = y;
}

void DrawFrameEx(std::string_view image_name, const FrameChoice& frame, float x, float y,
                 float rotation_degrees, float scale_x, float scale_y, float pivot_x,
                 float pivot_y, float r, float g, float b, float a, float sorting_order) {
  // SetSceneRequest assigns the image name to the placement as well as every other field.
  SetSceneRequest(AppendSceneFrame(image_name, frame).placement, image_name, x, y,
                  rotation_degrees, scale_x, scale_y, pivot_x, pivot_y, r, g, b, a,
                  sorting_order);
}

void DrawFrameUI(std::string_view image_name, const FrameChoice& frame, float x, float y) {
  UIImageDrawRequest& placement = AppendUIFrame(image_name, frame).placement;
  placement.image_name.assign(image_name);
  placement.x = TruncateToInt32(x);
  placement.y = TruncateToInt32(y);
}

void DrawFrameUIEx(std::string_view image_name, const FrameChoice& frame, float x, float y,
                   float r, float g, float b, float a, float sorting_order) {
  SetUIRequest(AppendUIFrame(image_name, frame).placement, image_name, x, y, r, g, b, a,
               sorting_order);
}

// Reads the sheet through the cache, so a missing sheet ends the run here; nothing is queued.
int GetFrameCount(std::string_view image_name) { return GetSpriteSheet(image_name).frame_count; }

// Returns the untrimmed size, the size the frame is placed and culled at, rather than the size of
// its own pixels.
glm::vec2 GetFrameSize(std::string_view image_name, const FrameChoice& frame) {
  const SpriteSheet& sheet = GetSpriteSheet(image_name);
  const SheetFrame found = FrameOf(sheet, SheetFrameNumber(image_name, sheet, frame));
  return glm::vec2(static_cast<float>(found.untrimmed_width),
                   static_cast<float>(found.untrimmed_height));
}

// The animation is found by name in the sheet, and AnimationFrameAt maps `seconds` to a frame
// number.
int GetAnimationFrame(std::string_view image_name, std::string_view animation_name,
                      double seconds) {
  const SpriteSheet& sheet = GetSpriteSheet(image_name);
  return AnimationFrameAt(sheet, SheetAnimationNamed(image_name, sheet, animation_name), seconds);
}

void DrawLine(float x1, float y1, float x2, float y2, float r, float g, float b, float a,
              float sorting_order) {
  // Endpoints stay in world units; the line is drawn one window pixel wide and sorted with the
  // scene images.
  SceneLineDrawRequest& request = AppendSceneOther(FrameDrawQueues().scene_lines);
  request.x1 = x1;
  request.y1 = y1;
  request.x2 = x2;
  request.y2 = y2;
  SetRequestColour(request, r, g, b, a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawCircle(float x, float y, float radius, float r, float g, float b, float a,
                float sorting_order) {
  // The centre and radius stay floats in world units; only the sorting order is truncated.
  SceneCircleDrawRequest& request = AppendSceneOther(FrameDrawQueues().scene_circles);
  request.x = x;
  request.y = y;
  request.radius = radius;
  SetRequestColour(request, r, g, b, a);
  request.sorting_order = TruncateToInt32(sorting_order);
}

void DrawCircleUI(float x, float y, float radius, float r, float g, float b, float a,
                  float sorting_order) {
  // The radius is truncated to whole window pixels, so 2.7 becomes 2. x, y name the pixel whose
  // centre is the circle's centre.
  UICircleDrawRequest& request = AppendUIOther(FrameDrawQueues().ui_circles);
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
  request.radius = TruncateToInt32(radius);
  request.r = TruncateToInt32(r);
  request.g = TruncateToInt32(g);
  request.b = TruncateToInt32(b);
  request.a = TruncateToInt32(a);
  request.sorting_order = TruncateToInt32(sorting_order);
}
}  // namespace Image
