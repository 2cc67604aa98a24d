/*
 * Checks the text format of recorded input, where each line is a frame number followed by
 * ';'-separated events. Each event's first ','-separated item is an SDL event type and the items
 * after it fill that event's fields. Helper::ParseReplayLine is tested line by line for what it
 * accepts, drops or skips. Helper::ParseReplayStream is tested for how it gathers a whole file
 * into per-frame lists. Every expected event is built from an all-zero SDL_Event, so the byte-wise
 * comparison also checks that the parser leaves every unlisted byte at zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "helper/replay_file.h"

namespace {
// Zeroes the whole union, padding included, because ExpectSameEvents compares with memcmp; the
// type is written last so nothing else is left set.
SDL_Event Blank(Uint32 type) {
  SDL_Event event;
  std::memset(&event, 0, sizeof(event));
  event.type = type;
  return event;
}
// The scancode goes in through Helper::SetEventScancode, the same helper that Describe reads it
// back with.
SDL_Event Key(Uint32 type, int32_t scancode) {
  SDL_Event event = Blank(type);
  Helper::SetEventScancode(event, scancode);
  return event;
}
SDL_Event Motion(int32_t x, int32_t y) {
  SDL_Event event = Blank(SDL_MOUSEMOTION);
  event.motion.x = x;
  event.motion.y = y;
  return event;
}
SDL_Event Button(Uint32 type, Uint8 button) {
  SDL_Event event = Blank(type);
  event.button.button = button;
  return event;
}
SDL_Event Wheel(float amount) {
  SDL_Event event = Blank(SDL_MOUSEWHEEL);
  event.wheel.preciseY = amount;
  return event;
}

// Controller events name a replayed controller by -1 - its number in the file.
SDL_Event ControllerAxis(int32_t which, Uint8 axis, Sint16 value) {
  // For example, controller 0 of the file is expected as which = -1 and controller 3 as which =
  // -4.
  SDL_Event event = Blank(SDL_CONTROLLERAXISMOTION);
  event.caxis.which = which;
  event.caxis.axis = axis;
  event.caxis.value = value;
  return event;
}
SDL_Event ControllerButton(Uint32 type, int32_t which, Uint8 button) {
  SDL_Event event = Blank(type);
  event.cbutton.which = which;
  event.cbutton.button = button;
  // The state follows the type, so a parsed button event must carry SDL_PRESSED or SDL_RELEASED to
  // match byte for byte.
  event.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  return event;
}
SDL_Event ControllerDevice(Uint32 type, int32_t which) {
  SDL_Event event = Blank(type);
  event.cdevice.which = which;
  return event;
}

// Used only to make failure messages readable, written roughly as the recorded line would spell
// the event; any other type prints its type alone, so a difference in controller fields shows up
// only through the memcmp result.
std::string Describe(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: return std::to_string(e.type) + "," + std::to_string(Helper::EventScancode(e));
    case SDL_MOUSEMOTION:
      return "1024," + std::to_string(e.motion.x) + "," + std::to_string(e.motion.y);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return std::to_string(e.type) + "," + std::to_string(e.button.button);
    case SDL_MOUSEWHEEL: return "1027," + std::to_string(e.wheel.preciseY);
    default: return std::to_string(e.type);
  }
}

// Events match when every byte matches: the listed fields, and zero elsewhere.
void ExpectSameEvents(const std::vector<SDL_Event>& actual, const std::vector<SDL_Event>& expected,
                      const std::string& context) {
  // ASSERT stops this helper on a size mismatch, so the loop never indexes past the shorter
  // vector.
  ASSERT_EQ(actual.size(), expected.size()) << context;
  for (size_t i = 0; i < actual.size(); ++i) {
    EXPECT_EQ(std::memcmp(&actual[i], &expected[i], sizeof(SDL_Event)), 0)
        << context << ": event " << i << " is " << Describe(actual[i]) << ", expected "
        << Describe(expected[i]);
  }
}

// One input line with the frame and the events ParseReplayLine must produce for it.
struct LineCase {
  std::string line;
  int32_t frame;
  std::vector<SDL_Event> events;
};

TEST(ReplayLine, ValidLines) {
  // Worked traces: "1025,257" wraps into the Uint8 button 1 and "1026,-1" into 255; a type of -1
  // becomes 0xFFFFFFFF while an out-of-range 4294967296 is dropped; "1616,2147483647,1,0" gives
  // which = -1 - 2147483647 = INT32_MIN; "4;\r2\r56" reads as 256 because carriage returns are
  // removed wherever they stand; mouse motion needs both coordinates and ignores extra items.
  const std::vector<LineCase> cases = {
      {"0;768,41", 0, {Key(SDL_KEYDOWN, 41)}},
      {"120;768,4;1024,300,200", 120, {Key(SDL_KEYDOWN, 4), Motion(300, 200)}},
      {"5;256", 5, {Blank(SDL_QUIT)}},
      {"7;768,4;769,4", 7, {Key(SDL_KEYDOWN, 4), Key(SDL_KEYUP, 4)}},
      {"9;1025,1;1026", 9, {Button(SDL_MOUSEBUTTONDOWN, 1)}},
      {"3;1027,-1.5", 3, {Wheel(-1.5f)}},
      {"3;1027,2e1;1027, 0.25x", 3, {Wheel(20.0f), Wheel(0.25f)}},
      {"10;1024,5", 10, {}},
      {"10;1024,5,", 10, {}},
      {"10;1024,,5", 10, {}},
      {"10;1024,1,2,3", 10, {Motion(1, 2)}},
      {"10;1024,-4,7", 10, {Motion(-4, 7)}},
      // Carriage returns: after the last item, after a type, alone in a field.
      {"4;768,4\r", 4, {Key(SDL_KEYDOWN, 4)}},
      {"4;768,4;\r", 4, {Key(SDL_KEYDOWN, 4)}},
      {"4;256\r", 4, {Blank(SDL_QUIT)}},
      {"4;\r2\r56", 4, {Blank(SDL_QUIT)}},
      {"4\r", 4, {}},
      // A frame without events still counts as a record.
      {"15", 15, {}},
      {"15;", 15, {}},
      {"15;;", 15, {}},
      // Numbers read like std::stoi / std::stof.
      {" 768 ; 768 ,4", 768, {Key(SDL_KEYDOWN, 4)}},
      {"+3;256", 3, {Blank(SDL_QUIT)}},
      {"-2;256", -2, {Blank(SDL_QUIT)}},
      {"12abc;256", 12, {Blank(SDL_QUIT)}},
      {"2.9;256", 2, {Blank(SDL_QUIT)}},
      {"1;768,4,99", 1, {Key(SDL_KEYDOWN, 4)}},
      {"1;768,-7", 1, {Key(SDL_KEYDOWN, -7)}},
      {"1;769,600", 1, {Key(SDL_KEYUP, 600)}},
      {"1;1025,257;1026,-1", 1, {Button(SDL_MOUSEBUTTONDOWN, 1), Button(SDL_MOUSEBUTTONUP, 255)}},
      {"1;99999,7;-1", 1, {Blank(99999), Blank(0xFFFFFFFFu)}},
      // Dropped fields leave the rest of the line alone.
      {"1;;256", 1, {Blank(SDL_QUIT)}},
      {"1;,4;256", 1, {Blank(SDL_QUIT)}},
      {"1;768;256", 1, {Blank(SDL_QUIT)}},
      {"1;abc;256", 1, {Blank(SDL_QUIT)}},
      {"1; ;256", 1, {Blank(SDL_QUIT)}},
      {"1;768,abc;768, ;256", 1, {Blank(SDL_QUIT)}},
      {"1;768,99999999999;1027,1e60;4294967296;256", 1, {Blank(SDL_QUIT)}},
      {"1;513;32512;256", 1, {Blank(SDL_QUIT)}},
      // Controllers: attached, axes at both ends, buttons down and up, removed.
      {"2;1619,0;1619,3;1620,3", 2,
       {ControllerDevice(SDL_CONTROLLERDEVICEADDED, -1), ControllerDevice(SDL_CONTROLLERDEVICEADDED, -4),
        ControllerDevice(SDL_CONTROLLERDEVICEREMOVED, -4)}},
      {"2;1616,0,0,-32768;1616,0,5,32767;1616,2147483647,1,0", 2,
       {ControllerAxis(-1, 0, -32768), ControllerAxis(-1, 5, 32767),
        ControllerAxis(-2147483647 - 1, 1, 0)}},
      {"2;1617,0,0;1618,0,0;1617,1,20", 2,
       {ControllerButton(SDL_CONTROLLERBUTTONDOWN, -1, 0),
        ControllerButton(SDL_CONTROLLERBUTTONUP, -1, 0),
        ControllerButton(SDL_CONTROLLERBUTTONDOWN, -2, 20)}},
      // ... and what SDL would never report, or lacks an item, is dropped.
      {"2;1616,0,0,32768;1616,0,0,-32769;1616,0,6,0;1616,-1,0,0;1616,0,0;256", 2,
       {Blank(SDL_QUIT)}},
      {"2;1617,0,21;1618,0,-1;1617,-1,0;1617,0;1619,-1;1620;1619;256", 2, {Blank(SDL_QUIT)}},
  };
  for (const LineCase& c : cases) {
    // The frame starts at an unlikely sentinel, so a case expecting frame 0 fails if the parser
    // never writes it.
    int32_t frame = -12345;
    std::vector<SDL_Event> events;
    // A line with a readable frame number returns true even when every event on it was dropped.
    ASSERT_TRUE(Helper::ParseReplayLine(c.line, frame, events)) << c.line;
    EXPECT_EQ(frame, c.frame) << c.line;
    ExpectSameEvents(events, c.events, c.line);
  }
}

TEST(ReplayLine, LinesWithoutFrameNumberAreSkipped) {
  // Each of these lacks a leading integer that fits in int32 (3000000000 does not), so the call
  // must return false and leave both the frame and the prefilled vector untouched.
  for (const std::string line : {"", "\r", " ", ";256", "abc;256", "x1;256", " ;768,4",
                                  "3000000000;256", "-3000000000"}) {
    int32_t frame = 77;
    std::vector<SDL_Event> events{Blank(SDL_QUIT)};
    EXPECT_FALSE(Helper::ParseReplayLine(line, frame, events)) << line;
    EXPECT_EQ(frame, 77) << line;
    EXPECT_EQ(events.size(), 1u) << line;
  }
}

TEST(ReplayLine, AppendsAfterEventsAlreadyThere) {
  int32_t frame = 0;
  // The vector is not cleared: parsed events go after the one already there, as in the stream test
  // where both lines of frame 2 end up in one list.
  std::vector<SDL_Event> events{Key(SDL_KEYDOWN, 4)};
  ASSERT_TRUE(Helper::ParseReplayLine("2;768,5", frame, events));
  ExpectSameEvents(events, {Key(SDL_KEYDOWN, 4), Key(SDL_KEYDOWN, 5)}, "append");
}

TEST(ReplayStream, GroupsLinesByFrameInFileOrder) {
  // Mixes CRLF and LF endings and an empty line with a line that has no frame number, both of
  // which are skipped. It also holds an events-free "15;\r" that is kept as an empty entry, two
  // lines for frame 2, and a negative frame.
  std::istringstream file(
      "2;768,4\r\n"
      "\n"
      "7\n"
      "abc;256\n"
      "15;\r\n"
      "2;768,5\n"
      "-1;256\n"
      "7;1024,1,2\n"
      "3;256");  // the last line needs no line break
  Helper::ReplayEvents replay;
  Helper::ParseReplayStream(file, replay);

  std::vector<int32_t> frames;
  for (const auto& [frame, events] : replay) frames.push_back(frame);
  // Entries come out in ascending frame order, not file order, while events within one frame keep
  // file order.
  EXPECT_EQ(frames, (std::vector<int32_t>{-1, 2, 3, 7, 15}));
  ExpectSameEvents(replay[2], {Key(SDL_KEYDOWN, 4), Key(SDL_KEYDOWN, 5)}, "frame 2");
  ExpectSameEvents(replay[3], {Blank(SDL_QUIT)}, "frame 3");
  ExpectSameEvents(replay[7], {Motion(1, 2)}, "frame 7");
  ExpectSameEvents(replay[15], {}, "frame 15");
  ExpectSameEvents(replay[-1], {Blank(SDL_QUIT)}, "frame -1");
}

TEST(ReplayStream, EmptyFileGivesNoEntries) {
  // Empty input creates no entry at all, not even an empty one.
  std::istringstream file("");
  Helper::ReplayEvents replay;
  Helper::ParseReplayStream(file, replay);
  EXPECT_TRUE(replay.empty());
}
}  // namespace
