#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "base/game_folder.h"
#include "base/harness_mode.h"
#include "base/process_exit.h"
#include "helper/helper.h"
#include "helper/helper_state.h"

namespace Helper {
namespace {
#ifndef __EMSCRIPTEN__
constexpr Uint32 kFrameMilliseconds = 16;
#endif

std::string frames_directory = GameFolder::kFramesFolder;
// The golden-frame check saves only the frames it compares. Empty: every frame.
std::vector<int32_t> kept_frames;
size_t next_kept = 0;  // first entry of kept_frames not yet behind us

bool capture_ready = false;
SDL_Surface* capture_surface = nullptr;  // null when capture could not be set up
Uint32 last_present_ticks = 0;
// frames_directory + "/", written once, then the frame file name at frame_name_at
char frame_path[4096];
size_t frame_name_at = 0;

// First harness frame: the folder and a surface of the renderer's output size.
// Either one failing is reported once, and the run goes on without capture.
void SetUpCapture(SDL_Renderer* renderer) {
  capture_ready = true;
  last_present_ticks = SDL_GetTicks();
  helper_state.frame_number = 0;
  // TROUPE_DISCARD_FRAMES: render every frame but save none (soaks and benchmarks
  // run long enough to fill the disk otherwise).
  if (std::getenv("TROUPE_DISCARD_FRAMES") != nullptr) return;

  std::error_code ec;
  if (frames_directory.size() > sizeof(frame_path) - 32) {
    std::cerr << "Frame folder name too long; frames are not saved" << std::endl;
    return;
  }
  frame_name_at = static_cast<size_t>(
      std::snprintf(frame_path, sizeof(frame_path), "%s/", frames_directory.c_str()));
  if (!std::filesystem::exists(frames_directory, ec)) {
    std::filesystem::create_directory(frames_directory, ec);
    if (ec) {
      std::cerr << "Failed to create " << frames_directory << " : " << ec.message()
                << "; frames are not saved" << std::endl;
      return;
    }
  }
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  capture_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (capture_surface == nullptr) {
    std::cerr << "Failed to create the capture surface : " << SDL_GetError()
              << "; frames are not saved" << std::endl;
  }
}

void CaptureFrame(SDL_Renderer* renderer) {
  if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, capture_surface->pixels,
                           capture_surface->pitch) != 0) {
    SDL_Log("SDL_RenderReadPixels() failed: %s", SDL_GetError());
  }
  GameFolder::FormatFrameFileName(frame_path + frame_name_at, sizeof(frame_path) - frame_name_at,
                                  helper_state.frame_number, GameFolder::kCapturedFrameSuffix);
  // A stale error text from an earlier call must not read as a failed save.
  SDL_ClearError();
  if (SDL_SaveBMP_RW(capture_surface, SDL_RWFromFile(frame_path, "wb"), 1) != 0) {
    SDL_Log("SDL_SaveBMP() failed: %s", SDL_GetError());
  }
}

bool FrameIsKept() {
  if (kept_frames.empty()) return true;
  const int32_t frame = helper_state.frame_number;
  while (next_kept < kept_frames.size() && kept_frames[next_kept] < frame) ++next_kept;
  return next_kept < kept_frames.size() && kept_frames[next_kept] == frame;
}
}  // namespace

void CaptureOnly(const std::vector<int32_t>& frames, const std::string& directory) {
  kept_frames = frames;
  next_kept = 0;
  frames_directory = directory;
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  if (renderer == nullptr) {
    ExitWithMessage(
        "ERROR : The renderer pointer passed to Helper::SDL_RenderPresent() is a nullptr.\n");
  }
  if (helper_state.replay_state == ReplayState::NotLoaded) {
    ExitWithMessage(
        "ERROR : Please do not attempt to render (Helper::SDL_RenderPresent()) before you've "
        "entered the game loop (IE, begun calling Helper::SDL_PollEvent().\n");
  }

  if (HarnessMode()) {
    // Harness runs save the frame instead of showing it, and never wait.
    if (!capture_ready) SetUpCapture(renderer);
    if (capture_surface != nullptr && FrameIsKept()) CaptureFrame(renderer);
    last_present_ticks = SDL_GetTicks();
    ++helper_state.frame_number;
    // Nothing after the last kept frame is looked at.
    if (!kept_frames.empty() && helper_state.frame_number > kept_frames.back()) ExitProcess();
    return;
  }

  ::SDL_RenderPresent(renderer);
#ifndef __EMSCRIPTEN__
  // At least 16 ms from the end of the previous call, and never less than 1 ms.
  // (A browser paces the frames itself: app/browser_loop.)
  const Uint32 now = SDL_GetTicks();
  int32_t delay = static_cast<int32_t>(last_present_ticks - now + kFrameMilliseconds);
  if (delay < 1) delay = 1;
  SDL_Delay(static_cast<Uint32>(delay));
#endif
  last_present_ticks = SDL_GetTicks();
  ++helper_state.frame_number;
}
}  // namespace Helper
