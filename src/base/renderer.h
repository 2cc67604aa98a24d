#pragma once
#include <SDL2/SDL.h>

// Owns the one window; destroying it destroys the SDL renderer, then the window.
struct Renderer {
  SDL_Window* window = nullptr;
  SDL_Color clear_color{255, 255, 255, 255};

  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
  ~Renderer();
};

// The SDL renderer every drawing pass uses, and its output size. Set once at
// start-up; null and 0 x 0 before.
SDL_Renderer* SdlRenderer();
int OutputWidth();   // pixels
int OutputHeight();  // pixels
// Makes `renderer` the one the passes draw with; its output size is read now
// (0 x 0 for null). The window's Renderer destroys it.
void SetSdlRenderer(SDL_Renderer* renderer);
// For code that runs without a renderer (tests): the size the camera and the
// culling work with, in pixels.
void SetOutputSize(int width, int height);
