#pragma once
// State the frame I/O files share. For src/helper only: the rest of the program
// reads it through the functions of helper.h.
#include <cstdint>

#include "helper/helper.h"

namespace Helper {

struct HelperState {
  int32_t frame_number = 0;  // frames presented so far
  ReplayState replay_state = ReplayState::NotLoaded;
};
extern HelperState helper_state;

}  // namespace Helper
