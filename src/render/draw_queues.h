#pragma once
// The requests of the frame being built, one queue per kind, in call order.
// The calls (image_calls.cpp, native components) append; each pass reads its
// queues and empties them.
#include "render/draw_queue.h"
#include "render/draw_requests.h"

struct DrawQueues {
  DrawQueue<ImageDrawRequest> scene_images;
  DrawQueue<UIImageDrawRequest> ui_images;
  DrawQueue<PixelDrawRequest> pixels;
  DrawQueue<SceneRectDrawRequest> scene_rects;  // drawn by the scene image pass
  DrawQueue<MapDrawRequest> scene_maps;         // drawn by the scene image pass
  DrawQueue<UIRectDrawRequest> ui_rects;        // drawn by the UI image pass
  DrawQueue<LineDrawRequest> lines;             // drawn by the pixel pass
  DrawQueue<SceneFrameDrawRequest> scene_frames;  // drawn by the scene image pass
  DrawQueue<UIFrameDrawRequest> ui_frames;        // drawn by the UI image pass
  DrawQueue<SceneLineDrawRequest> scene_lines;    // drawn by the scene image pass
  DrawQueue<SceneCircleDrawRequest> scene_circles;  // drawn by the scene image pass
  DrawQueue<UICircleDrawRequest> ui_circles;      // drawn by the UI image pass

  // The requests of each image pass other than its images, of every kind: a
  // new one's `others_before`.
  uint32_t SceneOthersQueued() const {
    return static_cast<uint32_t>(scene_rects.size() + scene_maps.size() + scene_frames.size() +
                                 scene_lines.size() + scene_circles.size());
  }
  uint32_t UIOthersQueued() const {
    return static_cast<uint32_t>(ui_rects.size() + ui_frames.size() + ui_circles.size());
  }
};

// For the files of render/ only; the rest of the program uses the functions below.
DrawQueues& FrameDrawQueues();

// A new scene image request with its default values, queued after the others;
// its image name is to be assigned. For native components that draw many
// images a frame: the slot reuses an earlier frame's storage.
ImageDrawRequest& QueueSceneImage();

// The requests queued since the last pass, in call order.
const DrawQueue<ImageDrawRequest>& QueuedSceneImages();
const DrawQueue<UIImageDrawRequest>& QueuedUIImages();
const DrawQueue<PixelDrawRequest>& QueuedPixels();

// Every request queued since the last passes, of every kind but text.
size_t QueuedRequestCount();

// Empties the image, frame, shape and pixel queues (a scene change does this).
void ClearImageQueues();
