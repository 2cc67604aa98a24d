#include "render/draw_queues.h"

namespace {
// Cleared, never freed: see DrawQueue.
DrawQueues queues;
}  // namespace

DrawQueues& FrameDrawQueues() { return queues; }

ImageDrawRequest& QueueSceneImage() { return queues.scene_images.Append(); }

const DrawQueue<ImageDrawRequest>& QueuedSceneImages() { return queues.scene_images; }
const DrawQueue<UIImageDrawRequest>& QueuedUIImages() { return queues.ui_images; }
const DrawQueue<PixelDrawRequest>& QueuedPixels() { return queues.pixels; }

size_t QueuedRequestCount() {
  return queues.scene_images.size() + queues.ui_images.size() + queues.pixels.size() +
         queues.scene_rects.size() + queues.scene_maps.size() + queues.ui_rects.size() +
         queues.lines.size();
}

void ClearImageQueues() {
  queues.scene_images.clear();
  queues.ui_images.clear();
  queues.pixels.clear();
  queues.scene_rects.clear();
  queues.scene_maps.clear();
  queues.ui_rects.clear();
  queues.lines.clear();
}
