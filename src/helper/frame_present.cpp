#include "helper/helper.h"

namespace Helper {
void SDL_RenderPresent(SDL_Renderer* renderer) {
  ::SDL_RenderPresent(renderer);
  ++frame_number;
}
}  // namespace Helper
