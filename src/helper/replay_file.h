#pragma once
// Reading of recorded input (sdl_user_input.txt): one line per frame record,
// "frame;type,item,...;type,item,...". Pure functions, no SDL calls.
#include <cstdint>
#include <istream>
#include <map>
#include <string_view>
#include <vector>

#include <SDL2/SDL.h>

namespace Helper {

// Recorded events by the frame number that injects them, each list in file order.
using ReplayEvents = std::map<int32_t, std::vector<SDL_Event>>;

// Parses one line (without its '\n'). Returns false, touching nothing, when the
// frame field is not a number that fits 32 bits; the caller skips such a line.
// Otherwise sets `frame` and appends the line's events to `events`. Event fields
// that are empty, lack an item their type needs, hold an item that is not a
// number, or name a type that only the windowing library may queue are dropped,
// and so are controller events with a value SDL would not report (a negative
// controller number, an axis or button SDL does not have, an axis value outside
// -32768..32767). A controller event names its controller by
// ReplayedControllerId(number in the file).
bool ParseReplayLine(std::string_view line, int32_t& frame, std::vector<SDL_Event>& events);

// Lines longer than this many bytes (without the '\n') are skipped whole.
inline constexpr size_t kMaxReplayLineBytes = 65536;

// Reads every line of `in` into `replay`: each valid line makes sure its frame
// has an entry and appends its events there, after those of earlier lines.
// Memory stays within one line of kMaxReplayLineBytes plus the events kept.
void ParseReplayStream(std::istream& in, ReplayEvents& replay);

// Recorded key events may carry any 32-bit scancode, which SDL's enum cannot
// hold as a value; these move it in and out as the raw 32-bit integer.
void SetEventScancode(SDL_Event& event, int32_t scancode);
int32_t EventScancode(const SDL_Event& event);

}  // namespace Helper
