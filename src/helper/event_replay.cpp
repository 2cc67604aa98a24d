#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <iostream>
#ifdef __EMSCRIPTEN__
#include <fstream>
#else
#include <ext/stdio_filebuf.h>
#endif

#include "base/game_folder.h"
#include "base/harness_mode.h"
#include "base/regular_file.h"
#include "helper/helper.h"
#include "helper/helper_state.h"
#include "helper/replay_file.h"

namespace Helper {
HelperState helper_state;

int32_t FrameNumber() { return helper_state.frame_number; }
void SetFrameNumber(int32_t frame) { helper_state.frame_number = frame; }
ReplayState GetReplayState() { return helper_state.replay_state; }

namespace {
std::string replay_path = GameFolder::kReplayFile;

// Entries stay for the whole run; a frame's list is emptied once injected.
ReplayEvents replay_events;

// Harness runs count time in frames of 1/60 s.
constexpr double kHarnessFramesPerSecond = 60.0;
std::chrono::steady_clock::time_point first_frame_start;

// Runs once, inside the first poll of the process.
void LoadReplay() {
  first_frame_start = std::chrono::steady_clock::now();
  std::error_code ec;
  if (!std::filesystem::exists(replay_path, ec)) {
    helper_state.replay_state = ReplayState::NoFile;
    return;
  }
  // A file that cannot be read leaves no entries; neither does anything but a
  // regular file (a FIFO would block here, /dev/zero would never end).
  helper_state.replay_state = ReplayState::Loaded;
  FILE* file = OpenRegularFile(replay_path);
  if (file == nullptr) {
    WarnSkippedFile(replay_path);
    return;
  }
#ifdef __EMSCRIPTEN__
  // The web's C++ library has no stream over a FILE*; the page's file system
  // holds only the regular file the check above let through.
  std::fclose(file);
  std::ifstream in(replay_path, std::ios::binary);
  ParseReplayStream(in, replay_events);
#else
  {
    __gnu_cxx::stdio_filebuf<char> buffer(file, std::ios::in);  // does not close `file`
    std::istream in(&buffer);
    ParseReplayStream(in, replay_events);
  }
  std::fclose(file);
#endif
}
}  // namespace

double SecondsSinceFirstFrame() {
  if (helper_state.replay_state == ReplayState::NotLoaded) return 0.0;
  if (HarnessMode()) return helper_state.frame_number / kHarnessFramesPerSecond;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - first_frame_start)
      .count();
}

int SDL_PollEvent(SDL_Event* event) {
  if (helper_state.replay_state == ReplayState::NotLoaded) LoadReplay();
  if (helper_state.replay_state == ReplayState::Loaded) {
    // Pushed behind whatever the window already queued, so recorded and real
    // events come out of one stream; emptying the list makes later polls of
    // this frame inject nothing.
    auto due = replay_events.find(helper_state.frame_number);
    if (due != replay_events.end()) {
      for (SDL_Event& recorded : due->second) ::SDL_PushEvent(&recorded);
      due->second.clear();
    }
  }
  const int pending = ::SDL_PollEvent(event);
  if (pending != 0 && event != nullptr) RecordEvent(*event);
  return pending;
}

void UseReplayFile(const std::string& path) { replay_path = path; }
const std::string& ReplayFilePath() { return replay_path; }
}  // namespace Helper
