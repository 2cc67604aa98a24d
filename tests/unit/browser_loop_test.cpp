/*
 * Tests FramePacer, which is asked on each display callback, given the milliseconds since the last
 * one, whether a frame is due: about 60 frames a second on faster displays, one per callback near
 * 60 Hz, and no burst after a long gap.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/browser_loop.h"

namespace {
// Frames run over `seconds` of callbacks every `interval` milliseconds.
int FramesOver(FramePacer& pacer, double interval, double seconds) {
  int frames = 0;
  // The 1e-9 margin stops rounding in the summed intervals from adding a callback, so 60 Hz over 2
  // s gives exactly 120 calls.
  for (double t = 0.0; t < seconds * 1000.0 - 1e-9; t += interval) {
    if (pacer.FrameDue(interval)) ++frames;
  }
  return frames;
}
}  // namespace

TEST(FramePacer, Runs60FramesASecondOnDisplaysFasterThanThat) {
  for (double hertz : {60.0, 75.0, 120.0, 144.0, 240.0}) {
    FramePacer pacer;
    EXPECT_NEAR(FramesOver(pacer, 1000.0 / hertz, 2.0), 120, 1) << hertz << " Hz";
  }
}

TEST(FramePacer, RunsAFrameOnEveryCallbackOfA60HzDisplayThatComesEarlyOrLate) {
  FramePacer pacer;
  for (double interval : {16.7, 15.2, 18.1, 16.0, 17.3, 14.9, 16.7}) {
    EXPECT_TRUE(pacer.FrameDue(interval)) << interval;
  }
}

TEST(FramePacer, GoesOnAfterAPauseWithoutCatchingUp) {
  FramePacer pacer;
  FramesOver(pacer, 1000.0 / 144.0, 1.0);
  EXPECT_TRUE(pacer.FrameDue(5000.0));
  EXPECT_NEAR(FramesOver(pacer, 1000.0 / 144.0, 1.0), 60, 1);
}
