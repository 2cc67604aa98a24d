// Helper's polling and presentation hold process-wide state and may end the
// process, so each case runs in a child process inside a fresh folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "base/harness_mode.h"
#include "helper/helper.h"
#include "helper/replay_file.h"

namespace fs = std::filesystem;

namespace {
// Distinct from 0, which the misuse tests expect when Helper ends the process itself, from 127 for
// a child whose setup failed, and from -1 when the child did not exit normally.
constexpr int kReturned = 42;  // exit code of a child whose body returned

// Result of one child run; exit_code stays -1 when no folder could be made or the child was ended
// by a signal.
struct ChildRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  fs::path dir;
  std::shared_ptr<void> cleanup;  // removes dir with the last copy
};

// Reads a whole file in binary; a missing file yields an empty string.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes a private folder, optionally writes the replay into it, then forks; the child runs body
// with its output captured and the parent waits and collects that output.
ChildRun RunInChild(const std::string& replay, const std::function<void()>& body) {
  ChildRun run;
  std::string pattern = (fs::temp_directory_path() / "troupe_helper_XXXXXX").string();
  // Without a folder the body never runs and exit_code stays -1, so callers fail on the exit code.
  if (mkdtemp(pattern.data()) == nullptr) return run;
  run.dir = pattern;
  // The pointer is null, but a shared_ptr built from nullptr with a deleter still calls that
  // deleter when the last copy goes, which removes the folder.
  run.cleanup = std::shared_ptr<void>(nullptr, [dir = run.dir](void*) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  });
  // An empty replay writes no sdl_user_input.txt at all, which is a different case from an empty
  // file.
  if (!replay.empty()) std::ofstream(run.dir / "sdl_user_input.txt", std::ios::binary) << replay;
  // Flushing before fork keeps buffered parent output from being written a second time by the
  // child.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    // The child works inside the folder so the relative names used here, sdl_user_input.txt and
    // frames, resolve there.
    if (chdir(run.dir.c_str()) != 0) _exit(127);
    // Redirected to files in the folder, which the parent reads after waitpid returns.
    if (!std::freopen(".stdout", "w", stdout) || !std::freopen(".stderr", "w", stderr)) _exit(127);
    // The dummy video driver lets SDL_Init and SDL_CreateWindow work without a display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    body();
    // _exit skips stdio's own flushing at exit, so stdout is flushed by hand first or the captured
    // output would be lost.
    std::fflush(stdout);
    _exit(kReturned);
  }
  int status = 0;
  // Blocks until the child ends; only a normal exit sets exit_code.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = Slurp(run.dir / ".stdout");
  run.err = Slurp(run.dir / ".stderr");
  return run;
}

// The events one frame's pump receives, as "type,fields" words; window events skipped.
std::string PumpFrame() {
  std::string seen;
  SDL_Event e;
  // Drains until the poll returns 0; the first test shows a second drain in the same frame then
  // finds nothing.
  while (Helper::SDL_PollEvent(&e) != 0) {
    std::string word;
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: word = std::to_string(Helper::EventScancode(e)); break;
      case SDL_MOUSEMOTION: word = std::to_string(e.motion.x) + "," + std::to_string(e.motion.y); break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: word = std::to_string(e.button.button); break;
      case SDL_MOUSEWHEEL: {
        char amount[32];
        std::snprintf(amount, sizeof(amount), "%g", e.wheel.preciseY);
        word = amount;
        break;
      }
      case SDL_QUIT: word = ""; break;
      // Skips window events and any other unlisted type without adding a word.
      default: continue;
    }
    seen += " " + std::to_string(e.type) + (word.empty() ? "" : "," + word);
  }
  return seen;
}

// Draws into a fresh 32-bit RGBA surface, so presenting needs no window.
SDL_Renderer* SoftwareRenderer(int width, int height) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
  return SDL_CreateSoftwareRenderer(target);
}

TEST(HelperPoll, RecordedEventsComeOutOfTheQueueOncePerFrame) {
  // Frame 0 is split over two lines and frame 1 has none. Events arrive in file order with both
  // lines of frame 0 merged. The recorded button 258 comes out as 2, the Uint8 wrap.
  ChildRun run = RunInChild(
      "0;768,41;1024,300,200;1025,3;1026,258;1027,-1.5;769,-7\n"
      "0;256\n"
      "1\n"
      "2;768,5\n",
      [] {
        SDL_Init(SDL_INIT_VIDEO);
        SDL_Window* window = SDL_CreateWindow("", 0, 0, 32, 32, 0);
        std::printf("state %d harness %d\n", static_cast<int>(Helper::GetReplayState()),
                    HarnessMode());
        for (int frame = 0; frame < 3; ++frame) {
          // The frame number set here decides which recorded frame the next drain delivers.
          Helper::SetFrameNumber(frame);
          std::printf("frame %d:%s\n", frame, PumpFrame().c_str());
          std::printf("again:%s\n", PumpFrame().c_str());
        }
        std::printf("state %d harness %d\n", static_cast<int>(Helper::GetReplayState()),
                    HarnessMode());
        SDL_DestroyWindow(window);
      });
  EXPECT_EQ(run.exit_code, kReturned) << run.err;
  EXPECT_EQ(run.out,
            "state 0 harness 0\n"
            "frame 0: 768,41 1024,300,200 1025,3 1026,2 1027,-1.5 769,-7 256\n"
            "again:\n"
            "frame 1:\n"
            "again:\n"
            "frame 2: 768,5\n"
            "again:\n"
            "state 2 harness 0\n");
}

TEST(HelperPoll, ReplayStateAndHarnessTime) {
  struct Case {
    std::string replay;
    bool replay_is_folder;
    bool harness;
    std::string expected;
  };
  // Harness time counts frames of 1/60 s: frame 3 begins at 0.05 s.
  const Case cases[] = {
      {"", false, false, "state 1 events:\n"},
      {"", false, true, "state 1 events: time 0.05\n"},
      {"0;256\n", false, false, "state 2 events: 256\n"},
      {"", true, true, "state 2 events: time 0.05\n"},
  };
  for (const Case& c : cases) {
    // Case four creates a folder under the replay file's name before SDL_Init; it reports the same
    // state number as a real file yet delivers no events.
    ChildRun run = RunInChild(c.replay, [&c] {
      if (c.replay_is_folder) fs::create_directory("sdl_user_input.txt");
      SetHarnessMode(c.harness);
      SDL_Init(SDL_INIT_VIDEO);
      std::string events = PumpFrame();
      std::printf("state %d events:%s", static_cast<int>(Helper::GetReplayState()),
                  events.c_str());
      Helper::SetFrameNumber(3);
      // The time is printed only with the harness on; frame 3 then reads as 3/60 = 0.05 s.
      if (c.harness) std::printf(" time %g", Helper::SecondsSinceFirstFrame());
      std::printf("\n");
    });
    EXPECT_EQ(run.exit_code, kReturned) << run.err;
    EXPECT_EQ(run.out, c.expected) << c.replay;
  }
}

TEST(HelperPresent, MisuseEndsTheProcessWithItsMessage) {
  ChildRun null_renderer = RunInChild("", [] {
    SDL_Event e;
    Helper::SDL_PollEvent(&e);
    // Polls first, so only the null renderer is at fault.
    Helper::SDL_RenderPresent(nullptr);
  });
  // Exit code 0 rather than kReturned shows Helper ended the process before the body returned, and
  // the message went to stdout.
  EXPECT_EQ(null_renderer.exit_code, 0);
  EXPECT_EQ(null_renderer.out,
            "ERROR : The renderer pointer passed to Helper::SDL_RenderPresent() is a nullptr.\n");

  // No poll before presenting, which Helper refuses as rendering before the game loop.
  ChildRun before_poll = RunInChild("", [] { Helper::SDL_RenderPresent(SoftwareRenderer(8, 8)); });
  EXPECT_EQ(before_poll.exit_code, 0);
  EXPECT_EQ(before_poll.out,
            "ERROR : Please do not attempt to render (Helper::SDL_RenderPresent()) before you've "
            "entered the game loop (IE, begun calling Helper::SDL_PollEvent().\n");
}

TEST(HelperPresent, CapturedFramesAreNumberedAndSized) {
  ChildRun run = RunInChild("", [] {
    SetHarnessMode(true);
    SDL_Renderer* renderer = SoftwareRenderer(12, 7);
    SDL_Event e;
    // One poll is enough; each present after it then counts one frame, giving 3 after three
    // presents.
    Helper::SDL_PollEvent(&e);
    for (int i = 0; i < 3; ++i) {
      SDL_SetRenderDrawColor(renderer, 10 * i, 20, 30, 255);
      SDL_RenderClear(renderer);
      Helper::SDL_RenderPresent(renderer);
    }
    std::printf("frame_number %d\n", Helper::FrameNumber());
  });
  EXPECT_EQ(run.exit_code, kReturned) << run.err;
  EXPECT_EQ(run.out, "frame_number 3\n");
  for (int i = 0; i < 3; ++i) {
    // Names are zero-padded to five digits; this spelling of the name holds for i below 10 only.
    const fs::path frame = run.dir / "frames" / ("frame_0000" + std::to_string(i) + ".bmp");
    SDL_Surface* saved = SDL_LoadBMP(frame.c_str());
    ASSERT_NE(saved, nullptr) << frame;
    EXPECT_EQ(saved->w, 12);
    EXPECT_EQ(saved->h, 7);
    // The frames are saved at 24 bits per pixel although the renderer's surface has 32.
    EXPECT_EQ(saved->format->BitsPerPixel, 24);
    Uint8 r = 0, g = 0, b = 0;
    // A 24-bit pixel takes three bytes, so the 32-bit load is masked to its low 24 bits before
    // SDL_GetRGB splits it into r, g and b.
    SDL_GetRGB(*static_cast<Uint32*>(saved->pixels) & 0xFFFFFF, saved->format, &r, &g, &b);
    EXPECT_EQ(r, 10 * i);
    EXPECT_EQ(g, 20);
    EXPECT_EQ(b, 30);
    SDL_FreeSurface(saved);
  }
  // Three presents give exactly three files.
  EXPECT_FALSE(fs::exists(run.dir / "frames" / "frame_00003.bmp"));
}

TEST(HelperPresent, FramesFolderThatCannotBeMadeIsReportedAndTheRunGoesOn) {
  ChildRun run = RunInChild("", [] {
    // A dangling link: "frames" does not exist, yet no folder can be made there.
    fs::create_symlink("nowhere/frames", "frames");
    SetHarnessMode(true);
    SDL_Renderer* renderer = SoftwareRenderer(8, 8);
    SDL_Event e;
    Helper::SDL_PollEvent(&e);
    Helper::SDL_RenderPresent(renderer);
    Helper::SDL_RenderPresent(renderer);
    std::printf("frame_number %d\n", Helper::FrameNumber());
  });
  EXPECT_EQ(run.exit_code, kReturned);
  EXPECT_EQ(run.out, "frame_number 2\n");
  EXPECT_EQ(run.err.rfind("Failed to create frames : ", 0), 0u) << run.err;
  // Searching from position 1 finds no second "Failed", so the problem is reported once across
  // both presents.
  EXPECT_EQ(run.err.find("Failed", 1), std::string::npos) << "reported once: " << run.err;
}
}  // namespace
