#pragma once
// In a browser the page owns the loop: the engine's frames run from its
// animation callbacks, at the 60 frames a second the engine runs natively (a
// faster display skips callbacks), and as fast as the browser calls back in
// harness mode.

// Which of the display's callbacks run a frame, so that a frame runs every
// 1/60 s on average whatever the display's rate. On a 60 Hz display each
// callback runs one, a callback coming a little early included; after a pause
// (a hidden tab) the game goes on from where it was, without catching up.
class FramePacer {
 public:
  // Adds the time since the previous callback; true when this one runs a frame.
  bool FrameDue(double elapsed_milliseconds);

 private:
  double owed_ = 1000.0 / 60.0;  // time not yet covered by frames: the first callback runs one
};

// Web build only: calls `frame` from the browser's callbacks from now on and
// gives the page back its control: the call itself never comes back. The run
// ends inside a frame, through ExitProcess, which stops the callbacks.
[[noreturn]] void RunFramesInBrowser(void (*frame)());
