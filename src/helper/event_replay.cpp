#include "helper/helper.h"

namespace Helper {
int32_t frame_number = 0;
bool autograder_mode = false;
ReplayState replay_state = ReplayState::NotLoaded;

int SDL_PollEvent(SDL_Event* event) {
  replay_state = ReplayState::NoFile;
  return ::SDL_PollEvent(event);
}
}  // namespace Helper
