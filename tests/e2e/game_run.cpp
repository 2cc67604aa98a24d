/*
 * Runs the troupe binary on a throwaway copy of a game and reads back what it produced.
 * PrepareGame makes a fresh temporary directory, copies the game into its copy_to subdirectory,
 * writes the replay and overlay files, calls the prepare hook and creates FIFOs. Execute then
 * forks troupe in that directory with a controlled environment and resource limits, sends its
 * output to files, and waits for it with a deadline. RunGame does these two steps in order.
 * RerunGame reuses an earlier run's directory and cleanup, writing new inputs over it. Helpers
 * read back files, FIFOs and 24-bit BMP frames.
 */
#include "game_run.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// A missing or unreadable file gives an empty string, not an exception.
std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

namespace {
void WriteText(const fs::path& path, const std::string& text) {
  // Parent directories are created, so overlay paths may name folders the game copy lacks.
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The inputs a run adds to the game's copy, first run or rerun alike.
void WriteInputs(const fs::path& game_dir, const GameRunOptions& options) {
  // An empty replay writes nothing, so any sdl_user_input.txt copied with the game is kept.
  if (!options.replay.empty()) WriteText(game_dir / "sdl_user_input.txt", options.replay);
  // Overlay files replace files of the same name copied from the game.
  for (const auto& [relative, text] : options.files) WriteText(game_dir / relative, text);
}

fs::path MakeTempDir(const std::string& game) {
  // Slashes are replaced so the name stays a single path component: "../../examples/demo" becomes
  // ".._.._examples_demo".
  std::string name = game;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  std::string pattern = (fs::temp_directory_path() / ("troupe_" + name + "_XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkdtemp rewrites the XXXXXX in place, which is why the pattern is copied into a writable,
  // NUL-terminated buffer.
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return fs::path(buffer.data());
}
}  // namespace

bool GameRun::HasFile(const std::string& relative) const { return fs::exists(dir / relative); }

std::string GameRun::ReadFile(const std::string& relative) const { return Slurp(dir / relative); }

// Counts only .bmp files, and gives 0 when the game wrote no frames directory.
int GameRun::FrameCount() const {
  if (!fs::is_directory(dir / "frames")) return 0;
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir / "frames")) {
    if (entry.path().extension() == ".bmp") ++count;
  }
  return count;
}

namespace {
// Runs troupe in run.dir and fills in what it printed and how it ended.
void Execute(GameRun& run, const GameRunOptions& options) {
  fs::path out_path = run.dir / ".stdout";
  fs::path err_path = run.dir / ".stderr";
  // SIGCHLD stays pending instead of being delivered, so the wait below can
  // sleep in sigtimedwait until the child ends or the deadline passes.
  sigset_t child_ended;
  sigemptyset(&child_ended);
  sigaddset(&child_ended, SIGCHLD);
  sigset_t previous_mask;
  sigprocmask(SIG_BLOCK, &child_ended, &previous_mask);
  pid_t pid = fork();
  if (pid == 0) {
    // The child restores the old mask before exec, since exec keeps blocked signals and troupe
    // would otherwise start with SIGCHLD blocked.
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    // A setup or exec failure exits with 127, which the parent then reads as the exit code.
    if (chdir(run.dir.c_str()) != 0) _exit(127);
    int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Output goes to files rather than pipes, so a child that prints a lot never blocks while the
    // parent sleeps waiting for it.
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    // Variables inherited from the test's environment are cleared first; options.env is applied
    // last and overrides even the SDL driver settings.
    unsetenv("AUTOGRADER");
    unsetenv("RENDERLOGGER");
    unsetenv("TROUPE_RECORD");
    unsetenv("TROUPE_SEED");
    unsetenv("TROUPE_SAVE_DIR");
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (options.autograder) setenv("AUTOGRADER", "1", 1);
    for (const auto& [name, value] : options.env) setenv(name.c_str(), value.c_str(), 1);
    if (options.memory_limit_mb > 0) {
      // ASan reserves a large virtual address space, so it gets an allocation cap and an RSS cap
      // instead of RLIMIT_AS. For example, 400 MB appends
      // max_allocation_size_mb=100:hard_rss_limit_mb=800 after any inherited options.
      if (TROUPE_SANITIZED) {
        const char* inherited = std::getenv("ASAN_OPTIONS");
        std::string asan = inherited != nullptr ? std::string(inherited) + ":" : std::string();
        asan += "max_allocation_size_mb=" + std::to_string(options.memory_limit_mb / 4) +
                ":hard_rss_limit_mb=" + std::to_string(2 * options.memory_limit_mb);
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
      } else {
        // The soft and hard limits are equal, so the child cannot raise its own limit.
        const rlim_t bytes = static_cast<rlim_t>(options.memory_limit_mb) * 1024 * 1024;
        const struct rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_AS, &limit);
      }
    }
    if (options.file_size_limit_bytes > 0) {
      signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
      const rlim_t bytes = static_cast<rlim_t>(options.file_size_limit_bytes);
      const struct rlimit limit{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    // argv[0] is always "troupe", even when options.program names a different file.
    std::vector<char*> argv{const_cast<char*>("troupe")};
    for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // A custom program path is taken relative to the run directory.
    const std::string program = options.program.empty() ? TROUPE_BINARY : (run.dir / options.program).string();
    // execv returns only when it fails.
    execv(program.c_str(), argv.data());
    _exit(127);
  }

  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeout_seconds);
  int status = 0;
  while (true) {
    // The exit status is checked before each sleep, so an exit is still seen if its SIGCHLD was
    // already consumed by an earlier sigtimedwait.
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
      // On timeout the child is killed and then reaped, so no zombie is left behind. timed_out is
      // set and exit_code is left untouched.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      run.timed_out = true;
      break;
    }
    auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    // The time left is split into a timespec: 2.5 s left gives {2, 500000000}.
    timespec wait{static_cast<time_t>(left_ns / 1000000000), static_cast<long>(left_ns % 1000000000)};
    sigtimedwait(&child_ended, nullptr, &wait);  // any SIGCHLD, a timeout or EINTR: look again
  }
  sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
  // exit_code is set only for a normal exit; death by a signal, or a timeout, leaves it as GameRun
  // holds it.
  if (!run.timed_out && WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  run.out = Slurp(out_path);
  run.err = Slurp(err_path);
  // The output files are removed after reading, so the run directory holds only what the game
  // wrote.
  fs::remove(out_path);
  fs::remove(err_path);
}
}  // namespace

// A non-zero exit stops the case before the output check; a negative frames value skips the frame
// count.
void ExpectOutput(const OutputCase& c) {
  GameRun run = RunGame(c.game, c.options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, c.out);
  if (c.frames >= 0) {
    EXPECT_EQ(run.FrameCount(), c.frames);
  }
}

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.what; }

// Each run of letters and digits starts with a capital, and all other characters are dropped:
// "draws a red box!" becomes "DrawsARedBox".
std::string CaseName(const std::string& what) {
  std::string name;
  bool word_start = true;
  for (char c : what) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      word_start = true;
      continue;
    }
    name += word_start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    word_start = false;
  }
  return name;
}

void MakeFifo(const fs::path& path) {
  fs::create_directories(path.parent_path());
  // mkfifo fails, and this throws, if the path already exists, for example from the game copy or
  // an overlay file.
  if (mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed: " + path.string());
}

// The game is not copied again, and neither prepare nor the FIFOs run. Sharing cleanup keeps the
// directory alive until both GameRun objects are gone.
GameRun RerunGame(const GameRun& previous, const GameRunOptions& options) {
  GameRun run;
  run.dir = previous.dir;
  run.cleanup = previous.cleanup;
  WriteInputs(run.dir / options.copy_to, options);
  Execute(run, options);
  return run;
}

GameRun PrepareGame(const std::string& game, const GameRunOptions& options) {
  GameRun run;
  run.dir = MakeTempDir(game);
  if (std::getenv("TROUPE_KEEP_RUNS") == nullptr) {
    // A shared_ptr holding null still calls its deleter, so the directory is removed when the last
    // GameRun sharing it is destroyed. Removal errors are ignored.
    run.cleanup = std::shared_ptr<void>(nullptr, [dir = run.dir](void*) {
      std::error_code ec;
      fs::remove_all(dir, ec);
    });
  }
  fs::path source = fs::path(TROUPE_GAMES_DIR) / game;
  const fs::path game_dir = run.dir / options.copy_to;
  fs::create_directories(game_dir);
  // A game with no directory under TROUPE_GAMES_DIR gives an empty copy, made only of the option
  // files.
  if (fs::exists(source)) fs::copy(source, game_dir, fs::copy_options::recursive);
  WriteInputs(game_dir, options);
  // prepare runs after the inputs are written, so it sees them and may change them.
  if (options.prepare) options.prepare(game_dir);
  for (const auto& relative : options.fifos) MakeFifo(game_dir / relative);
  return run;
}

GameRun RunGame(const std::string& game, const GameRunOptions& options) {
  GameRun run = PrepareGame(game, options);
  Execute(run, options);
  return run;
}

std::string ReadFifo(const GameRun& run, const std::string& relative, int timeout_seconds) {
  // Non-blocking, so opening does not wait for a writer; poll() then reports
  // nothing until one has connected, and a read of 0 after that is its close.
  int fd = open((run.dir / relative).c_str(), O_RDONLY | O_NONBLOCK);
  // A FIFO that cannot be opened gives an empty result.
  if (fd < 0) return {};
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  std::string text;
  while (true) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    // A poll timeout or error goes back to the deadline check.
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      // A read of 0 after the writer closes ends the text; -1, such as EAGAIN, just loops.
      break;
    }
  }
  close(fd);
  return text;
}

Bitmap LoadBmp(const fs::path& path) {
  std::string data = Slurp(path);
  auto u32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  };
  auto u16 = [&](size_t at) {
    uint16_t v;
    std::memcpy(&v, data.data() + at, 2);
    return v;
  };
  if (data.size() < 54 || data[0] != 'B' || data[1] != 'M') {
    throw std::runtime_error("not a BMP: " + path.string());
  }
  // These are fixed BMP header offsets: pixel data start, width, height, and bits per pixel at 28.
  uint32_t offset = u32(10);
  int32_t width = static_cast<int32_t>(u32(18));
  int32_t height = static_cast<int32_t>(u32(22));
  if (u16(28) != 24) throw std::runtime_error("not 24-bit: " + path.string());
  // A positive height means the rows are stored bottom-up; they are flipped so that pixels row 0
  // is the top of the image.
  bool bottom_up = height > 0;
  if (!bottom_up) height = -height;
  // Rows are padded to 4 bytes: width 5 gives 15 bytes, rounded up to 16.
  size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
  // The file must hold every row, so the reads below stay inside the data.
  if (data.size() < offset + stride * height) throw std::runtime_error("short BMP");
  Bitmap bitmap;
  bitmap.width = width;
  bitmap.height = height;
  bitmap.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    int row = bottom_up ? height - 1 - y : y;
    const auto* p = reinterpret_cast<const uint8_t*>(data.data() + offset + stride * row);
    for (int x = 0; x < width; ++x) {
      // BMP stores each pixel as blue, green, red, so the bytes are reversed into Rgb.
      bitmap.pixels[static_cast<size_t>(y) * width + x] = Rgb{p[x * 3 + 2], p[x * 3 + 1], p[x * 3]};
    }
  }
  return bitmap;
}

Bitmap LoadFrame(const GameRun& run, int frame) {
  std::ostringstream name;
  // Frame numbers are zero-padded to five digits: frame 150 reads frames/frame_00150.bmp.
  name << "frames/frame_" << std::setw(5) << std::setfill('0') << frame << ".bmp";
  return LoadBmp(run.dir / name.str());
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

void ExpectPixels(const GameRun& run, std::initializer_list<PixelCase> cases) {
  int loaded = -1;
  Bitmap frame;
  for (const PixelCase& c : cases) {
    // A frame is reloaded only when the frame number changes, so cases grouped by frame load each
    // bitmap once.
    if (c.frame != loaded) {
      frame = LoadFrame(run, c.frame);
      loaded = c.frame;
    }
    EXPECT_EQ(frame.At(c.x, c.y), c.expected)
        << "frame " << c.frame << " pixel (" << c.x << ", " << c.y << "): " << c.why;
  }
}
