#ifdef __EMSCRIPTEN__
#include "app/browser_loop.h"

#include <emscripten.h>

#include <algorithm>

#include "base/harness_mode.h"

namespace {
constexpr double kFramePeriodMilliseconds = 1000.0 / 60.0;
// A display's callbacks come a little early or late; a frame still runs on
// each callback of a 60 Hz display.
constexpr double kEarlyCallbackAllowance = 2.0;

struct BrowserLoopState {
  void (*frame)() = nullptr;
  double last_callback = 0.0;  // milliseconds, emscripten_get_now()
  double owed = 0.0;           // time not yet covered by frames
};
BrowserLoopState browser_loop;

void OnAnimationFrame() {
  if (!HarnessMode()) {
    const double now = emscripten_get_now();
    browser_loop.owed += now - browser_loop.last_callback;
    browser_loop.last_callback = now;
    if (browser_loop.owed < kFramePeriodMilliseconds - kEarlyCallbackAllowance) return;
    // After a hidden tab the game goes on from where it was, without catching up.
    browser_loop.owed = std::clamp(browser_loop.owed - kFramePeriodMilliseconds, 0.0,
                                   kFramePeriodMilliseconds);
  }
  browser_loop.frame();
}
}  // namespace

void RunFramesInBrowser(void (*frame)()) {
  browser_loop.frame = frame;
  browser_loop.last_callback = emscripten_get_now();
  browser_loop.owed = kFramePeriodMilliseconds;
  emscripten_set_main_loop(&OnAnimationFrame, 0, 0);
  if (HarnessMode()) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
  emscripten_exit_with_live_runtime();
}
#endif
