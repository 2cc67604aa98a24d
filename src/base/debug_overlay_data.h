#pragma once
// What the debug overlay draws, as plain records: physics fills the shapes and
// rays in world units, the application adds the names and counts, and render
// draws them. Kept in buffers that are cleared, not freed, frame to frame.
#include <cstddef>
#include <string>
#include <vector>

#include "base/actor_id.h"

// One fixture's outline in world units: a polygon (or a segment: 2 points), or
// a circle.
struct DebugShape {
  static constexpr int kMaxPoints = 8;  // the physics library's polygon limit
  bool trigger = false;
  bool sleeping = false;
  bool circle = false;
  bool first_of_body = false;  // the body's name is drawn once, at its position
  ActorId actor;
  float body_x = 0.0f, body_y = 0.0f;
  float center_x = 0.0f, center_y = 0.0f, radius = 0.0f;
  int point_count = 0;
  float x[kMaxPoints] = {};
  float y[kMaxPoints] = {};
};

// A ray cast during the frame, world units.
struct DebugRay {
  float from_x = 0.0f, from_y = 0.0f, to_x = 0.0f, to_y = 0.0f;
  bool hit = false;
};

struct DebugCounts {
  size_t actors = 0, bodies = 0, contacts = 0, particles = 0, draw_requests = 0;
};

struct DebugOverlayFrame {
  static constexpr int kFrameTimes = 120;
  std::vector<DebugShape> shapes;
  std::vector<const std::string*> names;  // one per shape: its actor's name, or null
  std::vector<DebugRay> rays;
  float frame_ms[kFrameTimes] = {};  // a ring: the oldest at next_frame_time once full
  int frame_times = 0;               // how many of frame_ms hold a time
  int next_frame_time = 0;
  DebugCounts counts;
  std::string font;  // the game's font for names and counts; empty: no text
};
