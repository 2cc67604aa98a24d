#pragma once
#include <memory>

#include <SDL2/SDL.h>

#include "base/renderer.h"

class Engine {
 public:
  // Start-up, one step a line; a step that fails leaves through ExitWithMessage.
  void Initialize();
  // One frame. False once a quit event has ended it: the run is over.
  bool RunFrame();

 private:
  // Steps 1 to 3 of the frame: events, actor passes, input roll-over.
  void Update();
  void PumpEvents();

  std::shared_ptr<Renderer> renderer;
  bool running = true;
};

// Hands one polled event to input. False for a quit event, which ends the run
// after the current frame.
bool DispatchEvent(const SDL_Event& event);

// What `troupe` does with no arguments: runs the game in the current folder and
// leaves through the one exit path. In a browser it hands the frames to the
// browser's animation callbacks (app/browser_loop) and gives the page back its
// control without returning.
[[noreturn]] void RunGameAndExit();
