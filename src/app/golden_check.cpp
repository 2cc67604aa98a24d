#include "app/golden_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "app/engine.h"
#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/harness_mode.h"
#include "base/process_exit.h"
#include "base/regular_file.h"
#include "helper/helper.h"
#include "helper/replay_file.h"
#include "render/image_pixels.h"
#include "scripting/scripting.h"

namespace fs = std::filesystem;

namespace {
// Largest difference of one colour channel still counted as equal.
constexpr int kChannelTolerance = 2;
// Frames --update picks on its own when there are no golden frames yet.
constexpr int kSpreadFrames = 4;
// In the capture folder: the fatal message that ended the game's run, if any.
constexpr const char* kGameErrorFile = "game_error.txt";
using GameFolder::FrameFileName;
using GameFolder::kGoldenFolder;
using GameFolder::kGoldenFrameSuffix;
using GameFolder::kReplayFile;

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Removes the folder of captured frames whichever way the check returns.
struct TemporaryFolder {
  fs::path path;
  ~TemporaryFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// The golden frames kept in `golden`: only names exactly as capture writes them,
// so difference pictures and other files are passed over.
std::vector<int32_t> ListGoldenFrames(const fs::path& golden) {
  std::vector<int32_t> frames;
  std::error_code ec;
  if (!fs::is_directory(golden, ec)) return frames;
  for (const auto& entry : fs::directory_iterator(golden, ec)) {
    const std::optional<int32_t> frame =
        GameFolder::FrameOfFileName(entry.path().filename().string(), kGoldenFrameSuffix);
    if (frame) frames.push_back(*frame);
  }
  std::sort(frames.begin(), frames.end());
  return frames;
}

// The replay the check runs with, relative to the game folder, or empty for none.
// One kept in golden/ wins, so a game can keep a replay for its check without
// every live run of the game replaying it.
std::string PickReplay(const fs::path& game) {
  std::error_code ec;
  const std::string own = std::string(kGoldenFolder) + "/" + kReplayFile;
  if (fs::is_regular_file(game / own, ec)) return own;
  if (fs::is_regular_file(game / kReplayFile, ec)) return kReplayFile;
  return "";
}

// The last frame the replay surely lets the run show. A recorded quit ends the
// run after its frame is shown; any other last record may be the input the game
// quits on itself (Escape calling Application.Quit), in the middle of that frame.
int64_t LastShownFrame(const Helper::ReplayEvents& replay) {
  const auto& [last, events] = *replay.rbegin();
  const bool quits = std::any_of(events.begin(), events.end(),
                                 [](const SDL_Event& event) { return event.type == SDL_QUIT; });
  return quits ? last : last - 1;
}

// A few frames spread evenly up to the last frame the replay's run shows.
std::vector<int32_t> SpreadOverReplay(const fs::path& replay_file) {
  std::vector<int32_t> frames;
  std::ifstream in(replay_file, std::ios::binary);
  Helper::ReplayEvents replay;
  if (in) Helper::ParseReplayStream(in, replay);
  if (replay.empty()) return frames;
  const int64_t last = LastShownFrame(replay);
  if (last < 0) return frames;
  for (int k = 1; k <= kSpreadFrames; ++k) {
    frames.push_back(static_cast<int32_t>((last * k + kSpreadFrames / 2) / kSpreadFrames));
  }
  frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
  return frames;
}

// Runs the game in a child: this same process forked before anything started,
// so it begins clean and needs no path to the program. Returns false when the
// run could not be started.
bool CaptureFrames(const fs::path& game, const std::string& replay,
                   const std::vector<int32_t>& frames, const fs::path& capture_folder,
                   const CommandLine& command) {
  std::cout.flush();
  std::cerr.flush();
  const pid_t child = fork();
  if (child < 0) {
    std::cerr << "troupe: cannot start the game run: " << std::strerror(errno) << std::endl;
    return false;
  }
  if (child == 0) {
    // The game's own output (Debug.Log, audio lines) would mix with the report;
    // only its fatal message is kept, for the report to tell why frames are missing.
    const int null_output = open("/dev/null", O_WRONLY);
    if (null_output >= 0) dup2(null_output, STDOUT_FILENO);
    CopyExitMessageTo((capture_folder / kGameErrorFile).string());
    if (chdir(game.c_str()) != 0) ExitProcess(kExitMisuse);
    // The variable too, for what the game's scripts may read of it.
    setenv("AUTOGRADER", "1", 1);
    SetHarnessMode(true);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The check needs its frames saved, and no log of its own run.
    unsetenv("RENDERLOGGER");
    unsetenv("TROUPE_DISCARD_FRAMES");
    if (!replay.empty()) Helper::UseReplayFile(replay);
    Helper::CaptureOnly(frames, capture_folder.string());
    SetRandomSeed(*ChooseRandomSeed(command, /*harness=*/true, !replay.empty()));
    RunGameAndExit();
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) {
    std::cerr << "troupe: the game run ended on signal " << WTERMSIG(status) << std::endl;
  }
  return true;
}

// An RGB copy of the picture at `path`, or null with the reason in `problem`.
// Read like a resource: only a regular file, and only within the size bound,
// so a FIFO cannot hang the check nor a few bytes claim gigabytes.
Surface LoadRgb(const fs::path& path, std::string& problem) {
  ImageFileProblem why = ImageFileProblem::kNone;
  ImageHeader header;
  Surface loaded(DecodeImageFile(OpenRegularFileRW(path.string()), why, header));
  if (!loaded) {
    problem = DescribeImageFileProblem(why, header);
    return nullptr;
  }
  Surface converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB24, 0));
  if (!converted) problem = SDL_GetError();
  return converted;
}

Uint8* PixelAt(const SDL_Surface* surface, int x, int y) {
  return static_cast<Uint8*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch + x * 3;
}

struct Difference {
  long long differing = 0;  // pixels with a channel beyond the tolerance
  long long total = 0;
  int largest = 0;          // largest channel difference over all pixels
};

// Compares over the area both pictures cover together; a pixel only one of them
// has counts as differing by 255. `picture` shows the golden frame faded, with
// the differing pixels in red.
Difference Compare(const SDL_Surface* frame, const SDL_Surface* golden, Surface& picture) {
  const int width = std::max(frame->w, golden->w);
  const int height = std::max(frame->h, golden->h);
  picture.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
  Difference difference;
  difference.total = static_cast<long long>(width) * height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool in_frame = x < frame->w && y < frame->h;
      const bool in_golden = x < golden->w && y < golden->h;
      int largest = 255;
      if (in_frame && in_golden) {
        const Uint8* a = PixelAt(frame, x, y);
        const Uint8* b = PixelAt(golden, x, y);
        largest = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
      }
      difference.largest = std::max(difference.largest, largest);
      const bool differs = largest > kChannelTolerance;
      if (differs) ++difference.differing;
      if (picture == nullptr) continue;
      Uint8* out = PixelAt(picture.get(), x, y);
      if (differs) {
        out[0] = 255;
        out[1] = 0;
        out[2] = 0;
      } else {
        const Uint8* b = PixelAt(golden, x, y);
        for (int c = 0; c < 3; ++c) out[c] = static_cast<Uint8>(b[c] + (255 - b[c]) * 3 / 4);
      }
    }
  }
  return difference;
}

std::string Percent(long long part, long long whole) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.2f%%", whole > 0 ? 100.0 * part / whole : 0.0);
  return text;
}

// Compares a captured frame with its golden one; ends the frame's line and
// returns true when they match.
bool CheckFrame(const Surface& shot, const fs::path& golden_path, const fs::path& picture_path) {
  std::error_code ec;
  std::string problem;
  Surface golden = LoadRgb(golden_path, problem);
  if (!golden) {
    std::cout << "cannot read " << golden_path.string() << ": " << problem << std::endl;
    return false;
  }
  Surface picture;
  const Difference difference = Compare(shot.get(), golden.get(), picture);
  if (difference.differing == 0) {
    fs::remove(picture_path, ec);  // from an earlier failed check
    std::cout << "ok" << std::endl;
    return true;
  }
  if (shot->w != golden->w || shot->h != golden->h) {
    std::cout << "size " << shot->w << "x" << shot->h << ", golden " << golden->w << "x"
              << golden->h << "; ";
  }
  std::cout << difference.differing << " of " << difference.total << " pixels differ ("
            << Percent(difference.differing, difference.total) << "), largest channel difference "
            << difference.largest;
  if (picture && IMG_SavePNG(picture.get(), picture_path.c_str()) == 0) {
    std::cout << "; picture: " << picture_path.string();
  }
  std::cout << std::endl;
  return false;
}

// Writes a captured frame as the golden one; ends the frame's line and returns
// true when it was written.
bool UpdateFrame(const Surface& shot, const fs::path& golden_path, const fs::path& picture_path) {
  std::string problem;
  if (!WriteGoldenFrame(shot.get(), golden_path, problem)) {
    std::cout << "cannot write " << golden_path.string() << ": " << problem << std::endl;
    return false;
  }
  std::error_code ec;
  fs::remove(picture_path, ec);  // from an earlier failed check
  std::cout << "written to " << golden_path.string() << std::endl;
  return true;
}
}  // namespace

bool WriteGoldenFrame(const SDL_Surface* picture, const fs::path& path, std::string& problem) {
  std::error_code ec;
  // A link is followed: the file it names is replaced and the link stays.
  fs::path target = path;
  if (fs::exists(path, ec)) {
    if (!IsRegularFile(path.string())) {
      problem = "not a regular file";
      return false;
    }
    target = fs::canonical(path, ec);
    if (ec) target = path;
  }
  std::string temporary = target.string() + ".partial-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    problem = std::strerror(errno);
    return false;
  }
  // What a plain create would have made: 0666 less the umask.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    problem = std::strerror(errno);
    close(fd);
    std::remove(temporary.c_str());
    return false;
  }
  // The stream's own error flag, not only the encoder's result, says whether
  // every byte reached the file.
  errno = 0;
  SDL_RWops* stream = SDL_RWFromFP(file, SDL_FALSE);
  const bool encoded =
      stream != nullptr && IMG_SavePNG_RW(const_cast<SDL_Surface*>(picture), stream, 0) == 0;
  if (stream != nullptr) SDL_RWclose(stream);
  bool written = encoded && std::fflush(file) == 0 && !std::ferror(file) &&
                 fsync(fileno(file)) == 0;
  int error = errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written) {
    problem = error != 0 ? std::strerror(error) : std::string(IMG_GetError());
  }
  if (written && std::rename(temporary.c_str(), target.c_str()) != 0) {
    problem = std::strerror(errno);
    written = false;
  }
  if (!written) std::remove(temporary.c_str());
  return written;
}

int RunGoldenCheck(const CommandLine& command) {
  const fs::path game = command.game_dir.empty() ? fs::path(".") : fs::path(command.game_dir);
  // Paths in the report read as the user named the folder.
  const fs::path golden_folder =
      command.game_dir.empty() ? fs::path(kGoldenFolder) : game / kGoldenFolder;
  std::error_code ec;
  // A game played from an archive brings its own resources/; the folder then
  // only holds the golden frames and the replay file.
  if (!GameRunsFromArchive() && !fs::is_directory(game / GameFolder::kResources, ec)) {
    std::cerr << "troupe: " << game.string() << " holds no game (no " << GameFolder::kResources
              << " folder)" << std::endl;
    return kExitMisuse;
  }

  const std::string replay = PickReplay(game);
  std::vector<int32_t> frames = ListGoldenFrames(golden_folder);
  if (command.update) {
    if (!command.frames.empty()) {
      frames = command.frames;
    } else if (frames.empty() && !replay.empty()) {
      frames = SpreadOverReplay(game / replay);
    }
    if (frames.empty()) {
      std::cerr << "troupe: no frames to write: " << golden_folder.string()
                << " holds none and there is no replay file to spread them over; name them "
                   "with --frames"
                << std::endl;
      return kExitMisuse;
    }
  } else if (frames.empty()) {
    std::cerr << "troupe: no golden frames in " << golden_folder.string() << "; write them with "
              << "troupe --check " << (command.game_dir.empty() ? "" : command.game_dir + " ")
              << "--update" << std::endl;
    return kExitMisuse;
  }

  TemporaryFolder capture;
  std::string pattern = (fs::temp_directory_path(ec) / "troupe_check_XXXXXX").string();
  if (ec || mkdtemp(pattern.data()) == nullptr) {
    std::cerr << "troupe: cannot make a temporary folder: " << std::strerror(errno) << std::endl;
    return kExitMisuse;
  }
  capture.path = fs::absolute(pattern);
  if (!CaptureFrames(game, replay, frames, capture.path, command)) return kExitCheckFailed;

  if (command.update) fs::create_directories(golden_folder, ec);
  int failed = 0;
  for (int32_t frame : frames) {
    const fs::path captured = capture.path / FrameFileName(frame, GameFolder::kCapturedFrameSuffix);
    const fs::path golden_path = golden_folder / FrameFileName(frame, kGoldenFrameSuffix);
    const fs::path picture_path = golden_folder / FrameFileName(frame, "_diff.png");
    std::cout << "frame " << frame << ": ";
    if (!fs::exists(captured, ec)) {
      std::cout << "not reached, the run ended before it" << std::endl;
      ++failed;
      continue;
    }
    // The run reached the frame but what it saved does not read back (a full
    // disk): that is the capture's failure, not the golden frame's.
    std::string problem;
    const Surface shot = LoadRgb(captured, problem);
    if (!shot) {
      std::cout << "capture failed: the saved frame " << problem << std::endl;
      ++failed;
      continue;
    }
    const bool good = command.update ? UpdateFrame(shot, golden_path, picture_path)
                                     : CheckFrame(shot, golden_path, picture_path);
    if (!good) ++failed;
  }
  // A run that stopped on a fatal message (a missing image, a broken component
  // type) says so: "not reached" alone leaves the game maker guessing.
  std::ifstream error_file(capture.path / kGameErrorFile, std::ios::binary);
  const std::string game_error((std::istreambuf_iterator<char>(error_file)),
                               std::istreambuf_iterator<char>());
  if (failed > 0 && !game_error.empty()) {
    std::cout << "the game stopped: " << game_error;
    if (game_error.back() != '\n') std::cout << "\n";
  }
  const size_t count = frames.size();
  if (command.update) {
    std::cout << (count - failed) << " of " << count << " golden frames written" << std::endl;
  } else if (failed == 0) {
    std::cout << "all " << count << " frames match" << std::endl;
  } else {
    std::cout << failed << " of " << count << " frames differ" << std::endl;
  }
  return failed == 0 ? 0 : kExitCheckFailed;
}
