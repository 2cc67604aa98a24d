/*
 * Holds the single set of frame queues that draw calls append to and passes read, and names every
 * queue once in ForEachQueue so that counting and emptying walk the same list. A queue added to
 * DrawQueues but not to ForEachQueue would be neither counted nor emptied.
 */
#include "render/draw_queues.h"

namespace {
// Cleared, never freed: see DrawQueue.
DrawQueues queues;
}  // namespace

DrawQueues& FrameDrawQueues() { return queues; }

// Scene images carry no call-order marker: each other request of the scene pass records how many
// images came before it, and that is enough to interleave them.
ImageDrawRequest& QueueSceneImage() { return queues.scene_images.Append(); }

const DrawQueue<ImageDrawRequest>& QueuedSceneImages() { return queues.scene_images; }
const DrawQueue<UIImageDrawRequest>& QueuedUIImages() { return queues.ui_images; }
const DrawQueue<PixelDrawRequest>& QueuedPixels() { return queues.pixels; }

namespace {
// Every queue of the frame, the one list that counting and emptying share.
template <class Visit>
void ForEachQueue(Visit&& visit) {
  visit(queues.scene_images);
  visit(queues.ui_images);
  visit(queues.pixels);
  visit(queues.scene_rects);
  visit(queues.scene_maps);
  visit(queues.ui_rects);
  visit(queues.lines);
  visit(queues.scene_frames);
  visit(queues.ui_frames);
  visit(queues.scene_lines);
  visit(queues.scene_circles);
  visit(queues.ui_circles);
}
}  // namespace

size_t QueuedRequestCount() {
  size_t count = 0;
  ForEachQueue([&count](const auto& queue) { count += queue.size(); });
  return count;
}

void ClearImageQueues() {
  // Only the counts go to zero; the slots and their string buffers stay for the next Append.
  ForEachQueue([](auto& queue) { queue.clear(); });
}
