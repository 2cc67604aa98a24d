#pragma once
// Controller state for the rest of input/ (the script side is in input.h).

namespace Input {

// Forgets every controller (closing the devices opened) and its state.
void ResetControllers();
// The end-of-frame roll-over of controller buttons, as for keys.
void RollOverControllers();

}  // namespace Input
