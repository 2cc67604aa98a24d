#include "core/renderer.h"

SDL_Renderer* sdl_renderer = nullptr;
int output_width = 0;
int output_height = 0;

Renderer::~Renderer() {
  // The SDL renderer goes first: SDL 2 still reaches into the window while
  // destroying a renderer, so the other order reads freed memory.
  if (sdl_renderer != nullptr) SDL_DestroyRenderer(sdl_renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  sdl_renderer = nullptr;
  window = nullptr;
}
