#include "base/renderer.h"

namespace {
// What the drawing passes draw on.
struct RenderTarget {
  SDL_Renderer* renderer = nullptr;
  int width = 0;   // pixels
  int height = 0;  // pixels
};
RenderTarget target;
}  // namespace

SDL_Renderer* SdlRenderer() { return target.renderer; }
int OutputWidth() { return target.width; }
int OutputHeight() { return target.height; }

void SetSdlRenderer(SDL_Renderer* renderer) {
  target.renderer = renderer;
  target.width = 0;
  target.height = 0;
  if (renderer != nullptr) SDL_GetRendererOutputSize(renderer, &target.width, &target.height);
}

void SetOutputSize(int width, int height) {
  target.width = width;
  target.height = height;
}

Renderer::~Renderer() {
  // The SDL renderer goes first: SDL 2 still reaches into the window while
  // destroying a renderer, so the other order reads freed memory.
  if (target.renderer != nullptr) SDL_DestroyRenderer(target.renderer);
  if (window != nullptr) SDL_DestroyWindow(window);
  target.renderer = nullptr;
  window = nullptr;
}
