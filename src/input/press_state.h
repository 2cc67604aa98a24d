#pragma once
// The frame rules shared by keys, mouse buttons and controller buttons.
#include <vector>

#include "input/input.h"

namespace Input {

// One key or button. A press is never lost: pressed and released within one
// frame, it is down for that frame and its release is seen in the next one;
// released and pressed again within one frame, it reads as pressed and stays down.
struct PressState {
  InputState state = Up;
  bool release_pending = false;  // released after this frame's press: up next frame
};

// Each returns true when the state left a settled state (Up or Down), so that
// the caller lists it once among this frame's changes.
inline bool Press(PressState& press) {
  const bool settled = press.state == Up || press.state == Down;
  press.state = JustDown;
  press.release_pending = false;
  return settled;
}

inline bool Release(PressState& press) {
  if (press.state == JustDown) {
    press.release_pending = true;
    return false;
  }
  const bool settled = press.state == Up || press.state == Down;
  press.state = JustUp;
  return settled;
}

// Settles a changed state at the end of the frame. Returns true for a release
// kept back from this frame: the state is then JustUp and changes again next frame.
inline bool RollOver(PressState& press) {
  if (press.state == JustDown && press.release_pending) {
    press.state = JustUp;
    press.release_pending = false;
    return true;
  }
  if (press.state == JustDown) press.state = Down;
  if (press.state == JustUp) press.state = Up;
  return false;
}

// Rolls over every id of `changed` (each listed once) through `lookup`, which
// gives the id's PressState or null when it has gone; `changed` then holds the
// ids that change again next frame. `carried` is scratch space, kept to reuse.
template <class Id, class Lookup>
void RollOverAll(std::vector<Id>& changed, std::vector<Id>& carried, Lookup lookup) {
  carried.clear();
  for (const Id& id : changed) {
    PressState* press = lookup(id);
    if (press != nullptr && RollOver(*press)) carried.push_back(id);
  }
  changed.swap(carried);
}

}  // namespace Input
