#pragma once
// How a controller event that came from a replay file is told from one that
// came from a device. SDL numbers devices and their instances from 0 up, so a
// replayed event names its controller by a negative id: -1 - its number in the
// file. The replay reader and the recorder convert; Input tells them apart.
#include <cstdint>

inline int32_t ReplayedControllerId(int32_t number_in_file) { return -1 - number_in_file; }
inline bool IsReplayedController(int32_t id) { return id < 0; }
inline int32_t ReplayedControllerNumber(int32_t id) { return -1 - id; }
