// A controller as a device: SDL's virtual joystick, plugged in through the
// engine's controller support (which first reads a mapping file), read through
// Input while the input is recorded; the recording then replays to the same
// readings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

#include "app/engine.h"
#include "base/game_folder.h"
#include "helper/helper.h"
#include "helper/replay_file.h"
#include "input/input.h"

namespace {
namespace fs = std::filesystem;

// What a frame's scripts would read from controller 1 (without its name).
std::string Readings() {
  auto button = [](const char* name) {
    return std::string(Input::GetButtonDown(name, 1) ? "D" : "-") +
           (Input::GetButton(name, 1) ? "K" : "-") + (Input::GetButtonUp(name, 1) ? "U" : "-");
  };
  std::ostringstream out;
  out << "count:" << Input::GetControllerCount() << " a:" << button("a") << " y:" << button("y")
      << " leftx:" << Input::GetAxis("leftx", 1) << " righttrigger:" << Input::GetAxis("righttrigger", 1);
  return out.str();
}

// Polls and dispatches every pending event, as the engine's pump does, then
// takes the readings and rolls the frame over.
std::string LiveFrame(int32_t frame) {
  Helper::SetFrameNumber(frame);
  SDL_Event event;
  while (Helper::SDL_PollEvent(&event) != 0) DispatchEvent(event);
  const std::string readings = Readings();
  Input::LateUpdate();
  return readings;
}

TEST(ControllerDevices, VirtualControllerRoundTripsThroughARecording) {
#if !SDL_VERSION_ATLEAST(2, 24, 0)
  GTEST_SKIP() << "SDL's virtual controllers need SDL 2.24 or later";
#else
  const fs::path dir = fs::temp_directory_path() / ("troupe_controllers_" + std::to_string(getpid()));
  // The game folder the mapping file is read from, as a run's working folder.
  fs::create_directories(dir / "resources");
  const fs::path previous_directory = fs::current_path();
  fs::current_path(dir);
  const fs::path mappings = dir / GameFolder::kControllerMappings;
  const fs::path recording = dir / "recording.txt";
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "virtual pad";
  const int device = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(device, 0) << SDL_GetError();
  // SDL maps a virtual controller itself, whatever the mapping file says; the
  // file's mappings are checked by GUID below. SDL passes over the lines it
  // cannot use: comments, bad lines, other platforms.
  const char* kMappedGuid = "03000000aaaa0000bbbb000000000000";
  const char* kOtherPlatformGuid = "03000000cccc0000dddd000000000000";
  std::ofstream(mappings) << "# community mappings\n"
                          << "not a mapping at all\n"
                          << kOtherPlatformGuid << ",Other Platform Pad,a:b3,platform:Windows,\n"
                          << kMappedGuid << ",Troupe Test Pad,a:b0,b:b1,x:b2,y:b3,leftx:a0,"
                          << "lefty:a1,platform:Linux,\n";
  std::string error;
  ASSERT_TRUE(Helper::StartRecording(recording.string(), "recording.txt", error)) << error;
  Input::Init();
  Input::StartControllerDevices(GameFolder::kControllerMappings);
  auto mapping_of = [](const char* guid) {
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
    const std::string text = mapping != nullptr ? mapping : "";
    SDL_free(mapping);
    return text;
  };
  EXPECT_NE(mapping_of(kMappedGuid).find("Troupe Test Pad"), std::string::npos);
  EXPECT_EQ(mapping_of(kOtherPlatformGuid), "");
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  ASSERT_NE(joystick, nullptr) << SDL_GetError();

  std::vector<std::string> live;
  live.push_back(LiveFrame(0));  // plugged in
  ASSERT_NE(Input::GetControllerName(1), nullptr);
  EXPECT_EQ(*Input::GetControllerName(1), "virtual pad");
  SDL_JoystickSetVirtualButton(joystick, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(joystick, 0, -16384);
  // SDL spreads a trigger's joystick axis, -32768 to 32767, over 0 to 32767.
  SDL_JoystickSetVirtualAxis(joystick, 5, SDL_JOYSTICK_AXIS_MAX);
  live.push_back(LiveFrame(1));
  SDL_JoystickSetVirtualButton(joystick, 0, SDL_RELEASED);
  SDL_JoystickSetVirtualButton(joystick, 3, SDL_PRESSED);
  live.push_back(LiveFrame(2));
  SDL_JoystickClose(joystick);
  ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0) << SDL_GetError();
  live.push_back(LiveFrame(3));  // unplugged

  const std::vector<std::string> expected = {
      "count:1 a:--- y:--- leftx:0 righttrigger:0",
      // -16384 / 32767 = -0.500015, out of the dead zone: -(0.500015 - 0.2) / 0.8
      "count:1 a:DK- y:--- leftx:-0.375019 righttrigger:1",
      "count:1 a:--U y:DK- leftx:-0.375019 righttrigger:1",
      "count:0 a:--- y:--- leftx:0 righttrigger:0",
  };
  EXPECT_EQ(live, expected);

  // The replay of the recording, frame by frame, reads the same.
  std::ifstream in(recording);
  Helper::ReplayEvents replay;
  Helper::ParseReplayStream(in, replay);
  Input::Init();
  std::vector<std::string> replayed;
  for (int32_t frame = 0; frame < 4; ++frame) {
    for (const SDL_Event& event : replay[frame]) DispatchEvent(event);
    replayed.push_back(Readings());
    Input::LateUpdate();
  }
  EXPECT_EQ(replayed, expected) << "recording:\n" << std::ifstream(recording).rdbuf();
  fs::current_path(previous_directory);
  fs::remove_all(dir);
#endif
}

}  // namespace
