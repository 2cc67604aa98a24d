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

// Set once at start-up; every drawing pass uses them.
extern SDL_Renderer* sdl_renderer;
extern int output_width;   // pixels
extern int output_height;  // pixels
