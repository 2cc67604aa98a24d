#include "core/renderer.h"

SDL_Renderer* sdl_renderer = nullptr;
int output_width = 0;
int output_height = 0;

Renderer::~Renderer() {
  if (window != nullptr) SDL_DestroyWindow(window);
  if (sdl_renderer != nullptr) SDL_DestroyRenderer(sdl_renderer);
  window = nullptr;
  sdl_renderer = nullptr;
}
