#pragma once
// Pure arithmetic of the draw passes: the world-to-window transform, culling
// and the stable draw order. No SDL state.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/numbers.h"

// Scene culling margin, in scene-space pixels (window pixels / zoom).
inline constexpr float kSceneCullMargin = 10.0f;
// UI culling margin, in window pixels.
inline constexpr float kUICullMargin = 1.0f;

// The camera as one scene pass sees it. 1 / zoom is computed once here.
struct SceneView {
  float inverse_zoom = 1.0f;
  float width = 0.0f;   // window pixels
  float height = 0.0f;  // window pixels
  float camera_x = 0.0f;
  float camera_y = 0.0f;  // world units
};

// A zoom that is not a positive finite number has no meaningful transform.
inline bool IsUsableZoom(float zoom) {
  return zoom > 0.0f && std::isfinite(zoom) && std::isfinite(1.0f / zoom);
}

inline SceneView MakeSceneView(float zoom, int width, int height, float camera_x, float camera_y) {
  SceneView view;
  view.inverse_zoom = 1.0f / zoom;
  view.width = static_cast<float>(width);
  view.height = static_cast<float>(height);
  view.camera_x = camera_x;
  view.camera_y = camera_y;
  return view;
}

// A world point in scene-space pixels (before the renderer scale of zoom),
// as ComputeSceneRect places an image's pivot.
struct ScenePoint {
  float x = 0, y = 0;
};

inline ScenePoint ToScenePixels(const SceneView& view, float x, float y) {
  return ScenePoint{(x - view.camera_x) * kPixelsPerUnit + view.width * 0.5f * view.inverse_zoom,
                    (y - view.camera_y) * kPixelsPerUnit + view.height * 0.5f * view.inverse_zoom};
}

// Destination of one scene image in scene-space pixels (before the renderer
// scale of zoom is applied), and its pivot inside the drawn image.
struct SceneRect {
  float left = 0, top = 0, width = 0, height = 0;
  float pivot_x = 0, pivot_y = 0;
};

inline SceneRect ComputeSceneRect(const SceneView& view, float x, float y, float scale_x,
                                  float scale_y, float pivot_x, float pivot_y, float texture_width,
                                  float texture_height) {
  SceneRect rect;
  rect.width = texture_width * std::fabs(scale_x);
  rect.height = texture_height * std::fabs(scale_y);
  rect.pivot_x = rect.width * pivot_x;
  rect.pivot_y = rect.height * pivot_y;
  rect.left = (x - view.camera_x) * kPixelsPerUnit + view.width * 0.5f * view.inverse_zoom -
              rect.pivot_x;
  rect.top = (y - view.camera_y) * kPixelsPerUnit + view.height * 0.5f * view.inverse_zoom -
             rect.pivot_y;
  return rect;
}

// True when the rectangle lies wholly outside the visible scene area plus margin.
inline bool IsSceneRectCulled(const SceneView& view, const SceneRect& rect) {
  return rect.left > view.inverse_zoom * view.width + kSceneCullMargin ||
         rect.top > view.inverse_zoom * view.height + kSceneCullMargin ||
         rect.left + rect.width < -kSceneCullMargin || rect.top + rect.height < -kSceneCullMargin;
}

// True when a UI image at (x, y) of the texture's size lies wholly outside the
// window plus margin. Computed in float so that no int sum can overflow.
inline bool IsUIRectCulled(int window_width, int window_height, int32_t x, int32_t y,
                           float texture_width, float texture_height) {
  const float left = static_cast<float>(x);
  const float top = static_cast<float>(y);
  return left > static_cast<float>(window_width) + kUICullMargin ||
         top > static_cast<float>(window_height) + kUICullMargin ||
         left + texture_width < -kUICullMargin || top + texture_height < -kUICullMargin;
}

// Stable ascending sort of the first `count` of `items` by key(item), using
// `scratch` as merge space. Both keep their storage, so a steady frame
// allocates nothing. Already sorted input (the usual case: one sorting order)
// costs one scan.
template <class T, class Key>
void StableSortInPlace(T* items, size_t count, std::vector<T>& scratch, Key key) {
  bool sorted = true;
  for (size_t i = 1; i < count; ++i) {
    if (key(items[i]) < key(items[i - 1])) {
      sorted = false;
      break;
    }
  }
  if (sorted) return;
  if (scratch.size() < count) scratch.resize(count);
  T* from = items;
  T* to = scratch.data();
  // Bottom-up merge sort: on a tie the left run wins, which keeps call order.
  for (size_t width = 1; width < count; width *= 2) {
    for (size_t start = 0; start < count; start += 2 * width) {
      const size_t middle = std::min(start + width, count);
      const size_t end = std::min(start + 2 * width, count);
      size_t left = start, right = middle, out = start;
      while (left < middle && right < end) {
        if (key(from[right]) < key(from[left])) {
          to[out++] = std::move(from[right++]);
        } else {
          to[out++] = std::move(from[left++]);
        }
      }
      while (left < middle) to[out++] = std::move(from[left++]);
      while (right < end) to[out++] = std::move(from[right++]);
    }
    std::swap(from, to);
  }
  if (from != items) std::move(from, from + count, items);
}

template <class T, class Key>
void StableSortInPlace(std::vector<T>& items, std::vector<T>& scratch, Key key) {
  StableSortInPlace(items.data(), items.size(), scratch, key);
}
