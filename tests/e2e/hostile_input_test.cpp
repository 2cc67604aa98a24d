#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include "game_run.h"

// Hostile or careless game folders and scripts: each run must end in order,
// within a memory limit and a time limit where memory or time is the point.
namespace {
namespace fs = std::filesystem;

// hostile_input: one actor with component "Probe" (each test writes Probe.lua),
// images red32 (32x32 red) and huge (84 bytes declaring 1,000,000 x 1,000,000),
// font DejaVuSans; window 640 x 360, cleared white.
constexpr const char* kGame = "hostile_input";
constexpr const char* kProbe = "resources/component_types/Probe.lua";
constexpr int kMemoryLimitMb = 512;
constexpr int kTimeLimitSeconds = 60;

void MakeLink(const fs::path& path, const fs::path& target) {
  fs::create_directories(path.parent_path());
  fs::create_symlink(target, path);
}

// Runs the game with `probe` as Probe.lua under the time and memory limits.
GameRun RunBoundedProbe(const std::string& probe) {
  return RunGame(kGame, {.files = {{kProbe, probe}},
                         .timeout_seconds = kTimeLimitSeconds,
                         .memory_limit_mb = kMemoryLimitMb});
}

int CountPixels(const Bitmap& frame, Rgb colour) {
  int count = 0;
  for (const Rgb& pixel : frame.pixels) count += pixel == colour ? 1 : 0;
  return count;
}

// A 32-pixel image at scale 500 or 1000 is 16,000 or 32,000 pixels a side: the
// renderer used to build it whole (gigabytes, seconds a frame). Each of these
// covers the window, so every frame is all red; the last, zoomed out to 0.05,
// is a 480-pixel square turned 45 degrees about the window's centre.
TEST(HostileInput, HugeScaledAndRotatedCopiesCostWhatTheWindowShows) {
  const std::string probe = R"lua(
Probe = { OnUpdate = function(self)
  local frame = Application.GetFrame()
  if frame == 0 then Image.DrawEx("red32", 0, 0, 0, 500, 500, 0.5, 0.5, 255, 255, 255, 255, 0)
  elseif frame == 1 then Image.DrawEx("red32", 0, 0, 0, 1000, 1000, 0.5, 0.5, 255, 255, 255, 255, 0)
  elseif frame == 2 then Image.DrawEx("red32", 0, 0, 45, 1000, 1000, 0.5, 0.5, 255, 255, 255, 255, 0)
  elseif frame == 3 then Image.DrawEx("red32", 0, 0, 0, -1000, 1000, 0.5, 0.5, 255, 255, 255, 255, 0)
  elseif frame == 4 then
    Camera.SetZoom(0.05)
    Image.DrawEx("red32", 0, 0, 45, 300, 300, 0.5, 0.5, 255, 255, 255, 255, 0)
  else Application.Quit() end
end }
)lua";
  GameRun run = RunBoundedProbe(probe);
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(run.FrameCount(), 5);
  for (int frame = 0; frame < 4; ++frame) {
    EXPECT_EQ(CountPixels(LoadFrame(run, frame), kRed), 640 * 360) << "frame " << frame;
  }
  // |x - 320| + |y - 180| <= 339 is inside the diamond.
  const Bitmap diamond = LoadFrame(run, 4);
  EXPECT_EQ(diamond.At(320, 180), kRed);
  EXPECT_EQ(diamond.At(320, 2), kRed);
  EXPECT_EQ(diamond.At(5, 180), kRed);
  EXPECT_EQ(diamond.At(0, 0), kWhite);
  EXPECT_EQ(diamond.At(639, 359), kWhite);
  EXPECT_EQ(diamond.At(40, 10), kWhite);
}

// A particle system's own 8-pixel square has no file behind it; at scale 1000
// (8,000 pixels a side, centred on the window) the clipped copy must still
// find its pixels, so the window is all red and nothing is skipped.
TEST(HostileInput, HugeParticlesOfTheDefaultImageAreDrawn) {
  const std::string probe = R"lua(
Probe = {
  OnStart = function(self)
    local p = self.actor:AddComponent("ParticleSystem")
    p.start_scale_min = 1000
    p.start_scale_max = 1000
    p.emit_radius_min = 0
    p.emit_radius_max = 0
    p.start_speed_min = 0
    p.start_speed_max = 0
    p.rotation_min = 0
    p.rotation_max = 0
    p.start_color_g = 0
    p.start_color_b = 0
  end,
  OnUpdate = function(self) if Application.GetFrame() == 3 then Application.Quit() end end
}
)lua";
  GameRun run = RunBoundedProbe(probe);
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_GE(run.FrameCount(), 3);
  EXPECT_EQ(CountPixels(LoadFrame(run, 2), kRed), 640 * 360);
}

// 1000 points is the largest size opened; 20,000 points used to take 4 GB.
TEST(HostileInput, FontSizesAboveTheBoundDrawNothing) {
  const std::string probe = R"lua(
Probe = { OnUpdate = function(self)
  local frame = Application.GetFrame()
  if frame == 0 then Text.Draw("A", 10, 10, "DejaVuSans", 1000, 0, 0, 0, 255)
  elseif frame == 1 then
    Text.Draw("A", 10, 10, "DejaVuSans", 20000, 0, 0, 0, 255)
    Text.Draw("A", 10, 10, "DejaVuSans", 20000, 0, 0, 0, 255)
  else Application.Quit() end
end }
)lua";
  GameRun run = RunBoundedProbe(probe);
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "warning: font DejaVuSans at size 20000 not opened: sizes above 1000 points draw "
            "nothing\n");
  ASSERT_EQ(run.FrameCount(), 2);
  EXPECT_GT(CountPixels(LoadFrame(run, 0), kBlack), 1000);
  EXPECT_EQ(CountPixels(LoadFrame(run, 1), kWhite), 640 * 360);
}

// One line of 30,000 characters at 100 points took 21 s and 3.1 GB a frame, and
// 100,000 ended in a crash: the whole line was rendered though the window shows
// 640 pixels of it. Now it costs what the window shows, with the pixels the
// font renderer gives the line (checked against the renderer itself here: a
// run of W is periodic, so any stretch of it is a stretch of a short run). The
// 100,000-byte line is cut to 65,536 with one warning; Text.Measure still
// measures all of it.
TEST(HostileInput, LongTextLinesCostWhatTheWindowShows) {
  const std::string probe = R"lua(
local line = string.rep("W", 30000)
local longer = string.rep("W", 100000)
Probe = { OnUpdate = function(self)
  local frame = Application.GetFrame()
  if frame == 0 then Text.Draw(line, 0, 0, "DejaVuSans", 100, 0, 0, 0, 255)
  elseif frame == 1 then Text.Draw(longer, 0, 100, "DejaVuSans", 100, 0, 0, 0, 255)
  elseif frame == 2 then Text.Draw(line, -1000000, 0, "DejaVuSans", 100, 0, 0, 0, 255)
  elseif frame == 3 then
    Text.Draw(longer, 0, 100, "DejaVuSans", 100, 0, 0, 0, 255)
    local size = Text.Measure(longer, "DejaVuSans", 100)
    Debug.Log(string.format("%d %d", size.x, size.y))
  else Application.Quit() end
end }
)lua";
  GameRun run = RunBoundedProbe(probe);
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err,
            "warning: Text.Draw of 100000 bytes draws its first 65536 only; longer texts are cut "
            "without further warning\n");
  ASSERT_EQ(run.FrameCount(), 4);

  // The font renderer's own picture of a short run of W, and its measure of the long one.
  ASSERT_EQ(TTF_Init(), 0);
  const std::string font_path = std::string(TROUPE_GAMES_DIR) + "/" + kGame + "/resources/fonts/DejaVuSans.ttf";
  TTF_Font* font = TTF_OpenFont(font_path.c_str(), 100);
  ASSERT_NE(font, nullptr);
  SDL_Surface* run_of_w = TTF_RenderText_Solid(font, std::string(12, 'W').c_str(), SDL_Color{0, 0, 0, 255});
  ASSERT_NE(run_of_w, nullptr);
  int advance = 0, width = 0, height = 0;
  ASSERT_EQ(TTF_GlyphMetrics32(font, 'W', nullptr, nullptr, nullptr, nullptr, &advance), 0);
  ASSERT_EQ(TTF_SizeText(font, std::string(100000, 'W').c_str(), &width, &height), 0);
  EXPECT_EQ(run.out, std::to_string(width) + " " + std::to_string(height) + "\n");
  ASSERT_GE(run_of_w->w, 640 + 3 * advance);
  // The frame's pixel at (x, y) against the run's pixel at (x + shift, y - top).
  auto expect_run = [&](int frame, int top, int shift) {
    const Bitmap picture = LoadFrame(run, frame);
    int differing = 0;
    for (int y = 0; y < 360; ++y) {
      for (int x = 0; x < 640; ++x) {
        const int row = y - top;
        const bool inked = row >= 0 && row < run_of_w->h &&
                           static_cast<const Uint8*>(run_of_w->pixels)[row * run_of_w->pitch + x + shift] != 0;
        if (picture.At(x, y) != (inked ? kBlack : kWhite)) ++differing;
      }
    }
    EXPECT_EQ(differing, 0) << "frame " << frame;
  };
  expect_run(0, 0, 0);
  expect_run(1, 100, 0);
  expect_run(2, 0, advance + 1000000 % advance);
  expect_run(3, 100, 0);
  SDL_FreeSurface(run_of_w);
  TTF_CloseFont(font);
}

// One file under endless names used to be loaded again for each name and kept
// (+16 MB a frame here); sizes above the bound were kept and warned about one
// by one. Now 2,000 names of one 2048 x 2048 image ("big", "/big", "//big",
// ...) and of one font share one texture and one font, well within the memory
// limit, and the sizes above the bound give one warning for the font.
TEST(HostileInput, OneFileUnderManyNamesIsLoadedOnce) {
  const std::string probe = R"lua(
Probe = { OnUpdate = function(self)
  local frame = Application.GetFrame()
  if frame == 500 then Application.Quit() return end
  for i = 1, 4 do
    local slashes = string.rep("/", frame * 4 + i - 1)
    Image.DrawUI(slashes .. "big", 0, 0)
    Text.Draw("A", 0, 0, slashes .. "DejaVuSans", 20, 0, 0, 0, 255)
    Text.Draw("A", 0, 0, "DejaVuSans", 1001 + frame * 4 + i, 0, 0, 0, 255)
  end
end }
)lua";
  GameRun run = RunGame(kGame, {.env = {{"TROUPE_DISCARD_FRAMES", "1"}},
                                .files = {{kProbe, probe}},
                                .timeout_seconds = kTimeLimitSeconds,
                                .prepare = [](const fs::path& d) {
                                  SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 2048, 2048, 32, SDL_PIXELFORMAT_RGBA8888);
                                  SDL_FillRect(big, nullptr, SDL_MapRGBA(big->format, 255, 0, 0, 255));
                                  IMG_SavePNG(big, (d / "resources/images/big.png").c_str());
                                  SDL_FreeSurface(big);
                                },
                                .memory_limit_mb = kMemoryLimitMb});
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "warning: font DejaVuSans at size 1002 not opened: sizes above 1000 points draw "
            "nothing\n");
}

// The font library is up before the component files run, so a font opened at
// the top level of one is the same working font later.
TEST(HostileInput, TextDrawnWhileTypesLoadUsesAWorkingFont) {
  const std::string probe = R"lua(
Text.Draw("A", 0, 0, "DejaVuSans", 40, 0, 0, 0, 255)
Probe = {
  OnStart = function(self) Text.Draw("A", 10, 10, "DejaVuSans", 40, 0, 0, 0, 255) end,
  OnUpdate = function(self) if Application.GetFrame() == 1 then Application.Quit() end end
}
)lua";
  GameRun run = RunGame(kGame, {.files = {{kProbe, probe}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  ASSERT_EQ(run.FrameCount(), 1);
  EXPECT_GT(CountPixels(LoadFrame(run, 0), kBlack), 50);
}

// 1,000 calls in 50 frames, then: every opener has ended and been reaped (the
// script polls its own children with a deadline), and a URL that would read
// as an option is refused.
TEST(HostileInput, OpenUrlLeavesNoZombiesAndRefusesOptionLikeUrls) {
  const std::string probe = R"lua(
local function Children()
  local pid = io.open("/proc/self/stat"):read("l"):match("^(%d+)")
  local list = io.open("/proc/self/task/" .. pid .. "/children"):read("a")
  local children, zombies = 0, 0
  for child in list:gmatch("%d+") do
    children = children + 1
    local stat = io.open("/proc/" .. child .. "/stat")
    if stat ~= nil and stat:read("l"):match("%) (%a)") == "Z" then zombies = zombies + 1 end
  end
  return children, zombies
end
Probe = { OnUpdate = function(self)
  local frame = Application.GetFrame()
  if frame < 50 then
    for i = 1, 20 do Application.OpenURL("https://example.com/" .. frame .. "/" .. i) end
    return
  end
  local ok, message = pcall(function() Application.OpenURL("--help") end)
  Debug.Log(tostring(ok) .. " " .. message)
  local children, zombies = Children()
  for attempt = 1, 2000 do
    if children == 0 then break end
    Application.Sleep(10)
    children, zombies = Children()
  end
  Debug.Log("children " .. children .. " zombies " .. zombies)
  Application.Quit()
end }
)lua";
  const char* path = std::getenv("PATH");
  GameRun run = RunGame(
      kGame, {.env = {{"PATH", std::string("bin:") + (path != nullptr ? path : "")}},
              .files = {{kProbe, probe}, {"bin/xdg-open", "#!/bin/sh\necho \"$1\" >> opened.txt\n"}},
              .timeout_seconds = kTimeLimitSeconds,
              .prepare = [](const fs::path& dir) { fs::permissions(dir / "bin/xdg-open", fs::perms::owner_all); }});
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "false resources/component_types/Probe.lua:19: bad argument #1 to 'OpenURL' "
            "(URL must not start with '-')\n"
            "children 0 zombies 0\n");
  const std::string opened = run.ReadFile("opened.txt");
  EXPECT_NE(opened.find("https://example.com/0/1\n"), std::string::npos);
  EXPECT_EQ(opened.find("--help"), std::string::npos);
}

struct SpecialFileCase {
  std::string what;
  std::function<void(const fs::path&)> prepare;
  std::string out;
};
void PrintTo(const SpecialFileCase& c, std::ostream* os) { *os << c.what; }

// A FIFO would block start-up forever, /dev/zero would never end: a resource
// that is not a regular file is unreadable, fatally where reading is.
const SpecialFileCase kFatalSpecialFiles[] = {
    {"game.config FIFO", [](const fs::path& d) { fs::remove(d / "resources/game.config"); MakeFifo(d / "resources/game.config"); },
     "error: cannot read resources/game.config\n"},
    {"rendering.config FIFO", [](const fs::path& d) { MakeFifo(d / "resources/rendering.config"); },
     "error: cannot read resources/rendering.config\n"},
    {"scene is /dev/zero",
     [](const fs::path& d) { fs::remove(d / "resources/scenes/main.scene"); MakeLink(d / "resources/scenes/main.scene", "/dev/zero"); },
     "error: cannot read resources/scenes/main.scene\n"},
    {"template FIFO", [](const fs::path& d) { MakeFifo(d / "resources/actor_templates/t.template"); },
     "error: cannot read resources/actor_templates/t.template\n"},
    {"component type FIFO", [](const fs::path& d) { MakeFifo(d / "resources/component_types/Fifo.lua"); },
     "problem with lua file Fifo"},
};

class HostileFatalFile : public testing::TestWithParam<SpecialFileCase> {};

TEST_P(HostileFatalFile, IsUnreadable) {
  const SpecialFileCase& c = GetParam();
  GameRun run = RunGame(kGame, {.replay = "0;256\n", .timeout_seconds = 20, .prepare = c.prepare});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.FrameCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileFatalFile, testing::ValuesIn(kFatalSpecialFiles), ByWhat());

// Symbolic links are followed: a linked regular file is read as usual.
TEST(HostileInput, LinkedResourceFilesAreRead) {
  GameRun linked = RunGame(kGame, {.replay = "0;256\n",
                                   .files = {{"elsewhere/rendering.config", R"({"x_resolution": 100})"}},
                                   .prepare = [](const fs::path& d) {
                                     MakeLink(d / "resources/rendering.config", d / "elsewhere/rendering.config");
                                   }});
  ASSERT_EQ(linked.exit_code, 0) << linked.err;
  ASSERT_EQ(linked.FrameCount(), 1);
  EXPECT_EQ(LoadFrame(linked, 0).width, 100);
}

struct SkippedFileCase {
  std::string what;
  std::string probe;  // body of OnStart
  std::function<void(const fs::path&)> prepare;
  std::string err;
  bool autograder = true;
};
void PrintTo(const SkippedFileCase& c, std::ostream* os) { *os << c.what; }

// Where a file is not needed to go on, it is skipped with one line on standard
// error: the replay file, images, fonts and clips.
const std::string kReplaySkipped = "warning: skipping sdl_user_input.txt: not a readable regular file\n";
const SkippedFileCase kSkippedFiles[] = {
    {"replay FIFO", "", [](const fs::path& d) { MakeFifo(d / "sdl_user_input.txt"); }, kReplaySkipped},
    {"replay is /dev/zero", "", [](const fs::path& d) { MakeLink(d / "sdl_user_input.txt", "/dev/zero"); },
     kReplaySkipped},
    {"image FIFO", "Image.DrawUI('fifo', 0, 0)",
     [](const fs::path& d) { MakeFifo(d / "resources/images/fifo.png"); },
     "warning: skipping resources/images/fifo.png: not a readable regular file\n"},
    {"font FIFO", "Text.Draw('A', 0, 0, 'fifo', 20, 0, 0, 0, 255)",
     [](const fs::path& d) { MakeFifo(d / "resources/fonts/fifo.ttf"); },
     "warning: skipping resources/fonts/fifo.ttf: not a readable regular file\n"},
    {"image declaring a million pixels a side", "Image.DrawUI('huge', 0, 0)", nullptr,
     "warning: image resources/images/huge.png declares 1000000x1000000 pixels, more than 16384 a "
     "side; not drawn\n"},
    {"GIF of 29 bytes whose frame is 20000 pixels a side", "Image.DrawUI('bigframe', 0, 0)",
     [](const fs::path& d) {
       // A 16 x 16 screen and one frame declaring 20000 x 20000 (the decoder
       // allocates the frame at its own size).
       std::ofstream(d / "resources/images/bigframe.png", std::ios::binary)
           << std::string("GIF89a\x10\x00\x10\x00\x00\x00\x00", 13)
           << std::string(",\0\0\0\0\x20\x4E\x20\x4E\x00\x02\x02\x4C\x01\x00;", 16);
     },
     "warning: image resources/images/bigframe.png declares 20000x20000 pixels, more than 16384 "
     "a side; not drawn\n"},
    {"clip is /dev/zero, outside harness mode", "Audio.Play(0, 'zero', false)",
     [](const fs::path& d) { MakeLink(d / "resources/audio/zero.wav", "/dev/zero"); },
     "warning: skipping resources/audio/zero.wav: not a readable regular file\n", false},
    {"clip FIFO, outside harness mode", "Audio.Play(0, 'fifo', false)",
     [](const fs::path& d) { MakeFifo(d / "resources/audio/fifo.wav"); },
     "warning: skipping resources/audio/fifo.wav: not a readable regular file\n", false},
};

class HostileSkippedFile : public testing::TestWithParam<SkippedFileCase> {};

TEST_P(HostileSkippedFile, IsSkippedWithOneWarning) {
  const SkippedFileCase& c = GetParam();
  const std::string probe = "Probe = { OnStart = function(self) " + c.probe +
                            " end, OnUpdate = function(self) if Application.GetFrame() == 1 then Application.Quit() end end }\n";
  GameRun run = RunGame(kGame, {.autograder = c.autograder,
                                .files = {{kProbe, probe}},
                                .timeout_seconds = 20,
                                .prepare = c.prepare,
                                .memory_limit_mb = kMemoryLimitMb});
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, c.err);
  if (c.autograder) {
    ASSERT_EQ(run.FrameCount(), 1);
    EXPECT_EQ(CountPixels(LoadFrame(run, 0), kWhite), 640 * 360);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileSkippedFile, testing::ValuesIn(kSkippedFiles), ByWhat());

// A 256 MB replay file without a line break before its last line: the long
// line is skipped without ever being held whole, and the last one still quits
// on frame 0.
TEST(HostileInput, ReplayLinesAreBounded) {
  GameRun run = RunGame(kGame, {.timeout_seconds = kTimeLimitSeconds,
                                .prepare =
                                    [](const fs::path& d) {
                                      const fs::path path = d / "sdl_user_input.txt";
                                      { std::ofstream touch(path); }
                                      fs::resize_file(path, 256u << 20);
                                      std::ofstream tail(path, std::ios::app);
                                      tail << "\n0;256\n";
                                    },
                                .memory_limit_mb = kMemoryLimitMb / 4});
  ASSERT_FALSE(run.timed_out);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.FrameCount(), 1);
}
}  // namespace
