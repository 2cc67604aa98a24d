#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "input/input.h"

namespace {

// What the three key queries say during one frame, as "D" (GetKeyDown), "K"
// (GetKey), "U" (GetKeyUp), "-" for false: "-K-" is a held key.
std::string KeyQueries(const std::string& name) {
  std::string result;
  result += Input::GetKeyDown(name) ? 'D' : '-';
  result += Input::GetKey(name) ? 'K' : '-';
  result += Input::GetKeyUp(name) ? 'U' : '-';
  return result;
}

std::string ButtonQueries(int button) {
  std::string result;
  result += Input::GetMouseButtonDown(button) ? 'D' : '-';
  result += Input::GetMouseButton(button) ? 'K' : '-';
  result += Input::GetMouseButtonUp(button) ? 'U' : '-';
  return result;
}

class InputStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Init(); }

  // Runs frames 0..frames-1: the frame's events, then the query (as the
  // scripts would), then the roll-over at the end of the frame.
  std::vector<std::string> RunFrames(int frames, const std::function<void(int)>& events,
                                     const std::function<std::string()>& query) {
    std::vector<std::string> seen;
    for (int frame = 0; frame < frames; ++frame) {
      events(frame);
      seen.push_back(query());
      Input::LateUpdate();
    }
    return seen;
  }
};

constexpr int kScancodeA = 4;

TEST_F(InputStateTest, PressHeldOverSeveralFrames) {
  auto seen = RunFrames(
      18,
      [](int frame) {
        if (frame == 10) Input::OnKeyDown(kScancodeA);
        if (frame == 15) Input::OnKeyUp(kScancodeA);
      },
      [] { return KeyQueries("a"); });
  std::vector<std::string> expected(18, "---");
  expected[10] = "DK-";
  for (int frame = 11; frame <= 14; ++frame) expected[frame] = "-K-";
  expected[15] = "--U";
  EXPECT_EQ(seen, expected);
}

// No press is lost: a press and release within one frame are both seen, the
// release in the next frame; a release and re-press within one frame is a press.
TEST_F(InputStateTest, EventOrdersWithinOneFrame) {
  struct Case {
    const char* label;
    std::vector<bool> presses;  // true: key-down event, false: key-up event
    bool held_before;           // the key went down in an earlier frame
    const char* during;
    const char* next_frame;
    const char* frame_after;
  };
  const Case cases[] = {
      {"down then up", {true, false}, false, "DK-", "--U", "---"},
      {"up then down while held", {false, true}, true, "DK-", "-K-", "-K-"},
      {"down, up, down", {true, false, true}, false, "DK-", "-K-", "-K-"},
      {"down, up, down, up", {true, false, true, false}, false, "DK-", "--U", "---"},
      {"up, down, up while held", {false, true, false}, true, "DK-", "--U", "---"},
      {"second down of a held key", {true}, true, "DK-", "-K-", "-K-"},
      {"up of a key never pressed", {false}, false, "--U", "---", "---"},
  };
  for (const Case& c : cases) {
    Input::Init();
    if (c.held_before) {
      Input::OnKeyDown(kScancodeA);
      Input::LateUpdate();
    }
    for (bool press : c.presses) {
      if (press) {
        Input::OnKeyDown(kScancodeA);
      } else {
        Input::OnKeyUp(kScancodeA);
      }
    }
    EXPECT_EQ(KeyQueries("a"), c.during) << c.label;
    Input::LateUpdate();
    EXPECT_EQ(KeyQueries("a"), c.next_frame) << c.label;
    Input::LateUpdate();
    EXPECT_EQ(KeyQueries("a"), c.frame_after) << c.label;
  }
}

// A tap whose release is carried into the next frame, where the key is pressed again.
TEST_F(InputStateTest, TapThenPressInTheNextFrame) {
  Input::OnKeyDown(kScancodeA);
  Input::OnKeyUp(kScancodeA);
  Input::LateUpdate();
  EXPECT_EQ(KeyQueries("a"), "--U");
  Input::OnKeyDown(kScancodeA);
  EXPECT_EQ(KeyQueries("a"), "DK-");
  Input::LateUpdate();
  EXPECT_EQ(KeyQueries("a"), "-K-");
}

TEST_F(InputStateTest, EveryKeyNameReachesItsScancode) {
  struct Row {
    const char* name;
    int scancode;
  };
  const Row rows[] = {
      {"up", 82},      {"down", 81},     {"right", 79},      {"left", 80},    {"escape", 41},
      {"lshift", 225}, {"rshift", 229},  {"lctrl", 224},     {"rctrl", 228},  {"lalt", 226},
      {"ralt", 230},   {"tab", 43},      {"return", 40},     {"enter", 40},   {"backspace", 42},
      {"delete", 76},  {"insert", 73},   {"space", 44},      {"/", 56},       {";", 51},
      {"=", 46},       {"-", 45},        {".", 55},          {",", 54},       {"[", 47},
      {"]", 48},       {"\\", 49},       {"'", 52},          {"a", 4},        {"b", 5},
      {"c", 6},        {"d", 7},         {"e", 8},           {"f", 9},        {"g", 10},
      {"h", 11},       {"i", 12},        {"j", 13},          {"k", 14},       {"l", 15},
      {"m", 16},       {"n", 17},        {"o", 18},          {"p", 19},       {"q", 20},
      {"r", 21},       {"s", 22},        {"t", 23},          {"u", 24},       {"v", 25},
      {"w", 26},       {"x", 27},        {"y", 28},          {"z", 29},       {"1", 30},
      {"2", 31},       {"3", 32},        {"4", 33},          {"5", 34},       {"6", 35},
      {"7", 36},       {"8", 37},        {"9", 38},          {"0", 39},
  };
  ASSERT_EQ(std::size(rows), 64u);
  for (const Row& row : rows) {
    Input::Init();
    EXPECT_EQ(KeyQueries(row.name), "---") << row.name;
    Input::OnKeyDown(row.scancode);
    EXPECT_EQ(KeyQueries(row.name), "DK-") << row.name;
    Input::OnKeyUp(row.scancode + 1);  // a neighbour does not disturb it
    EXPECT_EQ(KeyQueries(row.name), "DK-") << row.name;
  }
}

// F1 to F12 are scancodes 58 to 69, one apart, in order.
TEST_F(InputStateTest, FunctionKeysReachTheirScancodes) {
  for (int number = 1; number <= 12; ++number) {
    const std::string name = "f" + std::to_string(number);
    const int scancode = 57 + number;
    Input::Init();
    Input::OnKeyDown(scancode);
    EXPECT_EQ(KeyQueries(name), "DK-") << name;
    Input::LateUpdate();
    Input::OnKeyUp(scancode);
    EXPECT_EQ(KeyQueries(name), "--U") << name;
    Input::OnKeyDown(scancode + 1);  // the next function key is another name
    EXPECT_EQ(KeyQueries(name), "--U") << name;
  }
}

TEST_F(InputStateTest, NamesOutsideTheTableAreAlwaysFalse) {
  for (int scancode = 0; scancode < 512; ++scancode) Input::OnKeyDown(scancode);
  for (const char* name : {"A", "Space", "F1", "f13", "", "kp_enter", "enter ", "esc", "10", "shift"}) {
    EXPECT_EQ(KeyQueries(name), "---") << '"' << name << '"';
  }
}

TEST_F(InputStateTest, ScancodesOutsideTheTableAreIgnored) {
  for (int scancode : {-1, 512, 100000, -2147483647 - 1}) {
    Input::OnKeyDown(scancode);
    Input::OnKeyUp(scancode);
  }
  Input::LateUpdate();
  EXPECT_EQ(KeyQueries("a"), "---");
}

TEST_F(InputStateTest, MouseButtons) {
  EXPECT_EQ(ButtonQueries(1), "---");
  EXPECT_EQ(ButtonQueries(42), "---");

  Input::OnMouseButtonDown(42);
  EXPECT_EQ(ButtonQueries(42), "DK-");
  EXPECT_EQ(ButtonQueries(1), "---");
  Input::LateUpdate();
  EXPECT_EQ(ButtonQueries(42), "-K-");
  Input::OnMouseButtonUp(42);
  EXPECT_EQ(ButtonQueries(42), "--U");
  Input::LateUpdate();
  EXPECT_EQ(ButtonQueries(42), "---");

  // Within one frame, as for keys: a click is down, then up in the next frame;
  // a release and re-press is a press that stays down.
  Input::OnMouseButtonDown(3);
  Input::OnMouseButtonUp(3);
  EXPECT_EQ(ButtonQueries(3), "DK-");
  Input::LateUpdate();
  EXPECT_EQ(ButtonQueries(3), "--U");
  Input::LateUpdate();
  EXPECT_EQ(ButtonQueries(3), "---");
  Input::OnMouseButtonDown(1);
  Input::LateUpdate();
  Input::OnMouseButtonUp(1);
  Input::OnMouseButtonDown(1);
  EXPECT_EQ(ButtonQueries(1), "DK-");
  Input::LateUpdate();
  EXPECT_EQ(ButtonQueries(1), "-K-");
}

TEST_F(InputStateTest, MousePositionFollowsMotionOnly) {
  EXPECT_EQ(Input::GetMousePosition(), glm::vec2(0.0f, 0.0f));
  Input::OnMouseMotion(300, -20);
  Input::OnMouseButtonDown(1);
  Input::OnMouseWheel(1.0f);
  Input::LateUpdate();
  EXPECT_EQ(Input::GetMousePosition(), glm::vec2(300.0f, -20.0f));
  EXPECT_EQ(Input::GetMousePosition().x, 300.0f);
  EXPECT_EQ(Input::GetMousePosition().y, -20.0f);
}

TEST_F(InputStateTest, ScrollDeltaIsTheLastWheelEventOfTheFrame) {
  EXPECT_EQ(Input::GetMouseScrollDelta(), 0.0f);
  Input::OnMouseWheel(1.0f);
  Input::OnMouseWheel(2.0f);
  EXPECT_EQ(Input::GetMouseScrollDelta(), 2.0f);
  Input::LateUpdate();
  EXPECT_EQ(Input::GetMouseScrollDelta(), 0.0f);
  Input::OnMouseWheel(-1.5f);
  EXPECT_EQ(Input::GetMouseScrollDelta(), -1.5f);
}

TEST_F(InputStateTest, InitForgetsEarlierState) {
  Input::OnKeyDown(kScancodeA);
  Input::OnMouseButtonDown(42);
  Input::OnMouseMotion(5, 6);
  Input::OnMouseWheel(3.0f);
  Input::Init();
  EXPECT_EQ(KeyQueries("a"), "---");
  EXPECT_EQ(ButtonQueries(42), "---");
  EXPECT_EQ(Input::GetMousePosition(), glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(Input::GetMouseScrollDelta(), 0.0f);
  Input::LateUpdate();  // the lists were emptied too: nothing rolls over
  EXPECT_EQ(KeyQueries("a"), "---");
}

}  // namespace

namespace {
// What the key queries with `name` write to standard error over `frames` frames.
std::string WarningsOver(int frames, const std::string& name) {
  testing::internal::CaptureStderr();
  for (int frame = 0; frame < frames; ++frame) {
    KeyQueries(name);
    Input::LateUpdate();
  }
  return testing::internal::GetCapturedStderr();
}
}  // namespace

TEST_F(InputStateTest, UnknownKeyNameWarnsOnceWithTheClosestNames) {
  // Three queries a frame for five frames: one line in all.
  EXPECT_EQ(WarningsOver(5, "Space"),
            "warning: no key is named \"Space\"; did you mean \"space\"? "
            "(Input reads it as never pressed)\n");
  EXPECT_EQ(WarningsOver(5, "Space"), "");
  // "esc" is a prefix of "escape"; "shift" one edit from both shift keys.
  EXPECT_EQ(WarningsOver(1, "esc"),
            "warning: no key is named \"esc\"; did you mean \"escape\"? "
            "(Input reads it as never pressed)\n");
  EXPECT_EQ(WarningsOver(1, "shift"),
            "warning: no key is named \"shift\"; did you mean \"lshift\" or \"rshift\"? "
            "(Input reads it as never pressed)\n");
  EXPECT_EQ(WarningsOver(1, "a"), "");
}

TEST_F(InputStateTest, WarningsStopAfterSixtyFourNames) {
  testing::internal::CaptureStderr();
  for (int i = 0; i < 100; ++i) KeyQueries("made-up-" + std::to_string(i));
  const std::string warnings = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 64);
}
