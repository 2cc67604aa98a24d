#include "app/debug_overlay.h"

#include <algorithm>

#include <SDL2/SDL.h>

#include "base/debug_overlay_data.h"
#include "base/game_folder.h"
#include "particles/particle_system.h"
#include "physics/debug_shapes.h"
#include "render/debug_overlay.h"
#include "render/draw_queues.h"
#include "render/text_draw.h"
#include "scene/actor.h"

namespace {
struct DebugOverlayState {
  bool on = false;
  bool font_chosen = false;
  Uint64 last_frame_end = 0;  // 0: no frame timed yet
  DebugOverlayFrame frame;
};
DebugOverlayState overlay;

// Names and counts are written with the game's own font, the first by name;
// a game without fonts gets outlines and the graph only.
void ChooseFont() {
  if (overlay.font_chosen) return;
  overlay.font_chosen = true;
  const std::vector<std::string> fonts = GameFolder::ResourceNames(GameFolder::kFonts);
  if (!fonts.empty()) overlay.frame.font = *std::min_element(fonts.begin(), fonts.end());
}

void SetOn(bool on) {
  overlay.on = on;
  // Rays are kept only while someone looks at them.
  SetRaycastRecording(on);
  if (on) ChooseFont();
}
}  // namespace

void StartDebugOverlay() { SetOn(true); }

void ToggleDebugOverlay() { SetOn(!overlay.on); }

bool DebugOverlayOn() { return overlay.on; }

void CountFrameDrawRequests() {
  // Taken every frame, so that turning the overlay on shows one frame's worth.
  const size_t particles = TakeParticlesDrawn();
  if (!overlay.on) return;
  DebugCounts& counts = overlay.frame.counts;
  counts.particles = particles;
  counts.draw_requests = QueuedRequestCount() + QueuedTextCount();
}

void DrawFrameDebugOverlay() {
  if (!overlay.on) return;
  DebugOverlayFrame& frame = overlay.frame;
  CollectDebugShapes(frame.shapes);
  frame.names.clear();
  for (const DebugShape& shape : frame.shapes) {
    const Actor* actor = FindActorById(shape.actor);
    frame.names.push_back(actor == nullptr ? nullptr : &actor->GetName());
  }
  const std::vector<DebugRay>& rays = RecordedRaycasts();
  frame.rays.assign(rays.begin(), rays.end());
  ClearRecordedRaycasts();
  frame.counts.actors = LiveActorCount();
  frame.counts.bodies = PhysicsBodyCount();
  frame.counts.contacts = PhysicsContactCount();
  DrawDebugOverlay(frame);
}

void EndDebugOverlayFrame() {
  const Uint64 now = SDL_GetPerformanceCounter();
  if (overlay.last_frame_end != 0) {
    DebugOverlayFrame& frame = overlay.frame;
    frame.frame_ms[frame.next_frame_time] = static_cast<float>(
        static_cast<double>(now - overlay.last_frame_end) * 1000.0 /
        static_cast<double>(SDL_GetPerformanceFrequency()));
    frame.next_frame_time = (frame.next_frame_time + 1) % DebugOverlayFrame::kFrameTimes;
    frame.frame_times = std::min(frame.frame_times + 1, DebugOverlayFrame::kFrameTimes);
  }
  overlay.last_frame_end = now;
}
