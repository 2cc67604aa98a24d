#pragma once
// Runs the real troupe binary on a game folder from tests/games, headless, and
// reads what it left behind.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

struct GameRunOptions {
  bool autograder = true;                   // AUTOGRADER=1: frames saved, audio only logged
  std::map<std::string, std::string> env;   // further variables (RENDERLOGGER, ...)
  std::string replay;                       // written to sdl_user_input.txt when not empty
  std::map<std::string, std::string> files; // extra files written relative to the game folder
  std::vector<std::string> args;            // command-line arguments after the program name
  std::string program;                      // a file of the run folder to run instead of troupe
  std::string copy_to;                      // subfolder of the run folder that gets the game;
                                            // empty: the run folder itself (troupe runs in it)
  std::vector<std::string> fifos;           // named pipes made relative to the game folder
  int timeout_seconds = 60;
  // Called on the game's temporary folder after the files above are written,
  // before the run: for FIFOs, symbolic links and other special files.
  std::function<void(const std::filesystem::path&)> prepare;
  // When set, the run may not use more memory: the release build gets an
  // address-space limit of this size; the sanitizer build, whose shadow memory
  // rules such a limit out, fails any single allocation above a quarter of it
  // and any resident size above twice it.
  int memory_limit_mb = 0;
  // When set, no file the run writes may grow beyond this many bytes: a write
  // past it fails with "File too large", as on a full disk.
  long file_size_limit_bytes = 0;
};

struct GameRun {
  std::filesystem::path dir;  // the temporary copy the game ran in
  std::string out;            // standard output, exact bytes
  std::string err;            // standard error
  int exit_code = -1;         // -1 when killed by a signal or the timeout
  bool timed_out = false;
  // Removes `dir` when the last copy of this run goes, unless TROUPE_KEEP_RUNS is set.
  std::shared_ptr<void> cleanup;

  bool HasFile(const std::string& relative) const;
  std::string ReadFile(const std::string& relative) const;
  int FrameCount() const;  // number of frames/frame_NNNNN.bmp files
};

// The whole file, exact bytes; empty when it cannot be read.
std::string Slurp(const std::filesystem::path& path);

// Copies tests/games/<game> to a fresh temporary folder and runs troupe there.
// `replay` and `files` go into the game's copy.
GameRun RunGame(const std::string& game, const GameRunOptions& options = {});

// Only the copying part of RunGame: for tests that run troupe their own way.
GameRun PrepareGame(const std::string& game, const GameRunOptions& options = {});

// Runs troupe again in the folder of `previous` (its files as that run left
// them), after writing this run's `replay` and `files` there.
GameRun RerunGame(const GameRun& previous, const GameRunOptions& options = {});
// A run whose check is its whole standard output: the game of tests/games, how
// it runs, what it must print, and that it ends with exit code 0.
struct OutputCase {
  std::string what;  // what the case shows; its test name is made of it
  std::string game;
  std::string out;
  GameRunOptions options = {};
  int frames = -1;  // frames it must save; -1: not checked
};
void ExpectOutput(const OutputCase& c);
// Shows a case by its `what` in the test list.
void PrintTo(const OutputCase& c, std::ostream* os);

// A test name made of `what` ("quit at frame 2" gives QuitAtFrame2): its words
// capitalised and joined, anything but letters and digits left out.
std::string CaseName(const std::string& what);

// Names each case of a table from its `what`, for INSTANTIATE_TEST_SUITE_P.
struct ByWhat {
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return CaseName(info.param.what);
  }
};

// Makes a named pipe at `path` (and its folders); throws when it cannot.
void MakeFifo(const std::filesystem::path& path);

// Reads a named pipe of the run (see GameRunOptions::fifos) until its writer,
// which may outlive the run, closes it, or until the deadline; returns what came.
std::string ReadFifo(const GameRun& run, const std::string& relative, int timeout_seconds = 30);

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The plain colours test games draw with.
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kBlack{0, 0, 0};

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row 0 is the top row
  Rgb At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads a 24-bit BMP as SDL_SaveBMP writes it; throws on anything else.
Bitmap LoadBmp(const std::filesystem::path& path);
Bitmap LoadFrame(const GameRun& run, int frame);

std::ostream& operator<<(std::ostream& os, const Rgb& c);

// One expected pixel of a frame, and why it should be so (shown on failure).
struct PixelCase {
  int frame, x, y;
  Rgb expected;
  const char* why;
};

// Checks each case against its frame's BMP, loading each frame once.
void ExpectPixels(const GameRun& run, std::initializer_list<PixelCase> cases);
