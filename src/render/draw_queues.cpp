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

void ClearImageQueues() {
  queues.scene_images.clear();
  queues.ui_images.clear();
  queues.pixels.clear();
  queues.scene_rects.clear();
  queues.scene_maps.clear();
  queues.ui_rects.clear();
  queues.lines.clear();
  queues.scene_frames.clear();
  queues.ui_frames.clear();
  queues.scene_lines.clear();
  queues.scene_circles.clear();
  queues.ui_circles.clear();
}
