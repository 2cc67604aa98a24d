/*
 * Times each frame's steps and each Lua call by component type, and writes means and worst frames
 * to standard error at exit. Nothing is gathered unless InitProfiler finds TROUPE_PROFILE set to
 * "1"; InitProfiler then registers WriteReport as an exit report. Times collect in each tally's
 * open-frame field, and EndProfiledFrame folds them into totals and worsts. Script calls form a
 * stack: BeginScriptCall pushes a start time, and EndScriptCall pops it and charges only self time
 * to a row from ScriptTimingSlot.
 */
#include "base/profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/harness_mode.h"
#include "base/process_exit.h"

ProfilerSwitch profiler_switch;

namespace {
constexpr int kStepCount = static_cast<int>(FrameStep::kCount);
constexpr size_t kMaxTypeRows = 64;
constexpr int kMaxCallDepth = 32;
constexpr size_t kReportedTypes = 10;
constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr const char* kOtherTypes = "(other types)";

// One row of the report: time within the open frame, the sum over closed
// frames and the worst closed frame, in nanoseconds.
struct Tally {
  int64_t frame = 0;
  int64_t total = 0;
  int64_t worst = 0;
  // The worst value is the largest single closed frame.
  void Close() {
    total += frame;
    worst = std::max(worst, frame);
    frame = 0;
  }
};

struct TypeTally {
  std::string name;
  Tally time;
  int64_t frame_calls = 0;
  int64_t calls = 0;
};

struct OpenCall {
  int64_t start = 0;
  int64_t nested = 0;  // time of calls made from inside this one
};

struct ProfilerState {
  int64_t frames = 0;
  int64_t frame_start = 0;
  Tally steps[kStepCount];
  Tally whole_frame;
  Tally other;  // the frame minus its timed steps: merges, removals, scene loads
  std::vector<TypeTally> types;  // capacity reserved once
  OpenCall open_calls[kMaxCallDepth];
  int depth = 0;
};
ProfilerState profile;

const char* StepName(int step) {
  switch (static_cast<FrameStep>(step)) {
    case FrameStep::kEvents: return "events";
    case FrameStep::kStartPass: return "start pass";
    case FrameStep::kUpdatePass: return "update pass";
    case FrameStep::kLateUpdatePass: return "late-update pass";
    case FrameStep::kPhysics: return "physics step";
    case FrameStep::kSceneImages: return "draw scene images";
    case FrameStep::kUIImages: return "draw UI images";
    case FrameStep::kText: return "draw text";
    case FrameStep::kPixels: return "draw pixels";
    case FrameStep::kPresent: return HarnessMode() ? "capture" : "present";
    case FrameStep::kCount: break;
  }
  return "?";
}

// Example: a total of 50,000,000 ns over 10 frames gives 5.000 ms. WriteReport stops before any
// row when frames is 0.
double Mean(const Tally& tally) {
  return static_cast<double>(tally.total) / static_cast<double>(profile.frames) /
         kNanosecondsPerMillisecond;
}

double Worst(const Tally& tally) {
  return static_cast<double>(tally.worst) / kNanosecondsPerMillisecond;
}

void PrintRow(const char* name, const Tally& tally) {
  std::fprintf(stderr, "  %-20s %10.3f %10.3f\n", name, Mean(tally), Worst(tally));
}

void WriteReport() {
  std::fprintf(stderr, "profile: %lld frames, milliseconds per frame\n",
               static_cast<long long>(profile.frames));
  if (profile.frames == 0) return;
  std::fprintf(stderr, "  %-20s %10s %10s\n", "step", "mean", "worst");
  for (int step = 0; step < kStepCount; ++step) PrintRow(StepName(step), profile.steps[step]);
  PrintRow("other", profile.other);
  PrintRow("whole frame", profile.whole_frame);

  std::vector<const TypeTally*> ranked;
  for (const TypeTally& type : profile.types) {
    // Calls grow only in EndProfiledFrame, so calls made in a frame still open at exit are not
    // counted.
    if (type.calls > 0) ranked.push_back(&type);
  }
  // The sort is stable, so types with equal time keep the order they were first seen in.
  std::stable_sort(ranked.begin(), ranked.end(), [](const TypeTally* a, const TypeTally* b) {
    return a->time.total > b->time.total;
  });
  std::fprintf(stderr, "profile: Lua time by component type, most first\n");
  std::fprintf(stderr, "  %-20s %10s %10s %10s\n", "type", "mean", "worst", "calls");
  for (size_t i = 0; i < ranked.size() && i < kReportedTypes; ++i) {
    std::fprintf(stderr, "  %-20s %10.3f %10.3f %10lld\n", ranked[i]->name.c_str(),
                 Mean(ranked[i]->time), Worst(ranked[i]->time),
                 static_cast<long long>(ranked[i]->calls));
  }
  if (ranked.size() > kReportedTypes) {
    std::fprintf(stderr, "  (%zu more types)\n", ranked.size() - kReportedTypes);
  }
}
}  // namespace

void InitProfiler() {
  const char* setting = std::getenv("TROUPE_PROFILE");
  profiler_switch.enabled = setting != nullptr && std::strcmp(setting, "1") == 0;
  if (!profiler_switch.enabled) return;
  // Room for 64 named rows plus the "(other types)" row, which is every row ScriptTimingSlot can
  // add, so the vector never reallocates.
  profile.types.reserve(kMaxTypeRows + 1);
  profile.frame_start = ProfileNow();
  AddExitReport(&WriteReport);
}

void AddStepTime(FrameStep step, int64_t nanoseconds) {
  profile.steps[static_cast<int>(step)].frame += nanoseconds;
}

void EndProfiledFrame() {
  if (!ProfilerEnabled()) return;
  const int64_t now = ProfileNow();
  const int64_t frame = now - profile.frame_start;
  profile.frame_start = now;
  int64_t timed = 0;
  for (Tally& step : profile.steps) {
    timed += step.frame;
    step.Close();
  }
  profile.whole_frame.frame = frame;
  profile.whole_frame.Close();
  // Clamped so that this row never goes negative when the timed steps add up to more than the
  // measured frame.
  profile.other.frame = std::max<int64_t>(0, frame - timed);
  profile.other.Close();
  for (TypeTally& type : profile.types) {
    type.time.Close();
    type.calls += type.frame_calls;
    type.frame_calls = 0;
  }
  ++profile.frames;
}

// Finds a type's row by a linear name search. The first 64 distinct names get rows of their own;
// every later name shares row 64, "(other types)", which is created when first needed.
int ScriptTimingSlot(const char* type_name) {
  for (size_t i = 0; i < profile.types.size(); ++i) {
    if (profile.types[i].name == type_name) return static_cast<int>(i);
  }
  if (profile.types.size() < kMaxTypeRows) {
    profile.types.push_back(TypeTally{type_name});
    return static_cast<int>(profile.types.size() - 1);
  }
  if (profile.types.size() == kMaxTypeRows) profile.types.push_back(TypeTally{kOtherTypes});
  return static_cast<int>(kMaxTypeRows);
}

void BeginScriptCall() {
  // Depth counts past 32, but only the first 32 nested calls record a start. Deeper calls are not
  // timed on their own, so their time stays in the 32nd call's self time.
  if (profile.depth < kMaxCallDepth) profile.open_calls[profile.depth] = OpenCall{ProfileNow(), 0};
  ++profile.depth;
}

void EndScriptCall(int slot) {
  if (profile.depth == 0) return;
  --profile.depth;
  if (profile.depth >= kMaxCallDepth) return;
  const OpenCall& call = profile.open_calls[profile.depth];
  const int64_t elapsed = ProfileNow() - call.start;
  TypeTally& type = profile.types[static_cast<size_t>(slot)];
  // Self time: for an outer call from 0 to 50 with an inner call from 10 to 30, the inner is
  // charged 20 and the outer 50 - 20 = 30.
  type.time.frame += elapsed - call.nested;
  ++type.frame_calls;
  if (profile.depth > 0 && profile.depth <= kMaxCallDepth) {
    profile.open_calls[profile.depth - 1].nested += elapsed;
  }
}
