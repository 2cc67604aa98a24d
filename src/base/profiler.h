#pragma once
// TROUPE_PROFILE=1: where a frame's time goes. Each frame step is timed, and so
// is every call into a component's Lua function, by component type; the table is
// written to standard error at exit. Off, every timing point is one branch on
// `ProfilerEnabled()`; on, nothing is allocated per frame.
#include <chrono>
#include <cstdint>

enum class FrameStep : int {
  kEvents,
  kStartPass,
  kUpdatePass,
  kLateUpdatePass,
  kPhysics,  // the step with its collision callbacks
  kSceneImages,
  kUIImages,
  kText,
  kPixels,
  kPresent,  // present and pacing wait, or the frame capture in harness mode
  kCount
};

// The switch every timing point reads. Set once by InitProfiler, before the
// first frame; visible here only so that ProfilerEnabled() is one load inline.
struct ProfilerSwitch {
  bool enabled = false;
};
extern ProfilerSwitch profiler_switch;
inline bool ProfilerEnabled() { return profiler_switch.enabled; }

// Reads TROUPE_PROFILE and, when it is 1, registers the exit report.
void InitProfiler();

using ProfileClock = std::chrono::steady_clock;

// Nanoseconds since an arbitrary start; only differences mean anything.
inline int64_t ProfileNow() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             ProfileClock::now().time_since_epoch())
      .count();
}

void AddStepTime(FrameStep step, int64_t nanoseconds);

// Runs `step_function`, timed as `step` when the profiler is on.
template <class F>
inline void Profiled(FrameStep step, F&& step_function) {
  if (!ProfilerEnabled()) {
    step_function();
    return;
  }
  const int64_t start = ProfileNow();
  step_function();
  AddStepTime(step, ProfileNow() - start);
}

// Closes the frame: its step and script times count towards the means and worsts.
void EndProfiledFrame();

// Script time by component type. A call made from inside another one (an exit
// callback run while a script destroys a body) counts for its own type only,
// not for the caller's. `type_name` is copied the first time it is seen; after
// 64 distinct names the rest share one row.
int ScriptTimingSlot(const char* type_name);
void BeginScriptCall();
void EndScriptCall(int slot);
