#include "app/browser_loop.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "base/harness_mode.h"
#endif

namespace {
constexpr double kFramePeriodMilliseconds = 1000.0 / 60.0;
}  // namespace

bool FramePacer::FrameDue(double elapsed_milliseconds) {
  owed_ += elapsed_milliseconds;
  if (owed_ < kFramePeriodMilliseconds) return false;
  // Up to a period stays owed: a callback that comes early still runs a frame.
  // A pause (a hidden tab) is not made up for.
  owed_ = std::min(owed_ - kFramePeriodMilliseconds, kFramePeriodMilliseconds);
  return true;
}

#ifdef __EMSCRIPTEN__
namespace {
struct BrowserLoopState {
  void (*frame)() = nullptr;
  FramePacer pacer;
  double last_callback = 0.0;  // emscripten_get_now(), in milliseconds
};
BrowserLoopState browser_loop;

void OnAnimationFrame() {
  if (!HarnessMode()) {
    const double now = emscripten_get_now();
    const bool due = browser_loop.pacer.FrameDue(now - browser_loop.last_callback);
    browser_loop.last_callback = now;
    if (!due) return;
  }
  browser_loop.frame();
}
}  // namespace

void RunFramesInBrowser(void (*frame)()) {
  browser_loop.frame = frame;
  browser_loop.last_callback = emscripten_get_now();
  emscripten_set_main_loop(&OnAnimationFrame, 0, 0);
  if (HarnessMode()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  emscripten_exit_with_live_runtime();
}
#endif
