#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <SDL2/SDL.h>

// The frame I/O layer: the only code that calls SDL's event polling and present
// functions; it also logs scene copies. Process-wide state, no object.
namespace Helper {

enum class ReplayState { NotLoaded = 0, NoFile = 1, Loaded = 2 };

// Frames presented so far: 0 throughout the first frame.
int32_t FrameNumber();
// Makes the current frame `frame`; tests stand in for presented frames with it.
void SetFrameNumber(int32_t frame);
// NotLoaded until the first poll, which looks for the recorded input.
ReplayState GetReplayState();

// Seconds since the first frame began (its first poll); 0 before it. In
// harness mode exactly FrameNumber() / 60, so that replays repeat.
double SecondsSinceFirstFrame();

// SDL_PollEvent, after injecting the current frame's recorded events once.
int SDL_PollEvent(SDL_Event* event);

// Presents (or, in harness mode, saves frames/frame_NNNNN.bmp), paces, and
// advances the frame number.
void SDL_RenderPresent(SDL_Renderer* renderer);

// With RENDERLOGGER set, one line in render_logger.txt for a scene-space copy
// just made: its geometry as the caller had it, before truncation to whole
// pixels, and the renderer's scale. Decided at the first call of the run.
void LogSceneCopy(int actor_id, const std::string& actor_name, SDL_Renderer* renderer,
                  const SDL_FRect& destination, float angle, const SDL_FPoint& center,
                  SDL_RendererFlip flip);

// Tools for testing games; each is set up before the first frame, or never.

// Reads recorded input from `path` instead of sdl_user_input.txt.
void UseReplayFile(const std::string& path);
// The replay file the first poll reads (relative to the game folder).
const std::string& ReplayFilePath();

// Writes every input event that polling hands out from now on to `path`, in the
// replay file's format, under the frame number it was polled in. Refuses,
// returning false with the reason in `error` and leaving the file as it was, a
// target that is not a regular file (a FIFO would block, a device would lose
// the lines) or that is the replay file this run reads. `name` is the target as
// the user wrote it, for messages. A write that fails later says so once on
// standard error, stops the recording and makes the run exit with
// kExitToolFailed.
bool StartRecording(const std::string& path, const std::string& name, std::string& error);
// Called by SDL_PollEvent for each event it returns.
void RecordEvent(const SDL_Event& event);

// Harness mode saves only `frames` (ascending), into `directory` instead of
// frames/, and ends the run through the one exit path once the last has been
// presented.
void CaptureOnly(const std::vector<int32_t>& frames, const std::string& directory);

}  // namespace Helper
