/*
 * End-to-end checks of how the engine reads resources/game.config and resources/rendering.config
 * at start-up, using the core_minimal game with files overlaid for each run. A table of fatal
 * cases, run as a parameterized suite, pins the exact message on standard output, the parser note
 * on standard error, exit code 0 and the absence of any saved frame. A second table checks window
 * size and clear colour from the corners of the first saved frame. Two more tests cover keys that
 * game.config ignores and runs where no window or renderer can be made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_run.h"

namespace {
// core_minimal: game.config naming scene "main", an empty main scene, no rendering.config.
constexpr const char* kGame = "core_minimal";
constexpr const char* kGameConfig = "resources/game.config";
constexpr const char* kRenderingConfig = "resources/rendering.config";
// This is the message printed when presentation is reached without a renderer. The no-renderer
// test expects it as the whole of standard output.
const std::string kNullRenderer =
    "ERROR : The renderer pointer passed to Helper::SDL_RenderPresent() is a nullptr.\n";

// One start-up failure: the game to run, the files written over it (path to contents) and the
// expected outputs. Leaving err out in the table means standard error must stay empty.
struct FatalCase {
  std::string what;
  std::string game;
  std::map<std::string, std::string> files;
  std::string out;
  std::string err;  // standard error: the parser's note for a JSON file that does not parse
};
// GoogleTest calls this to print a parameter, so a failing case is shown by its description rather
// than as raw bytes.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.what; }

// The note a parse error adds on standard error: path, line and column (both
// from 1, the column in bytes) and the parser's reason.
std::string JsonNote(const std::string& path, int line, int column, const std::string& reason) {
  // For example, JsonNote(kGameConfig, 1, 27, kTwoRoots) gives "note: resources/game.config:1:27:
  // The document root must not be followed by other values." followed by a newline.
  return "note: " + path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         reason + "\n";
}

// Every fatal start-up message, one run per case.
const std::string kBadGame = "error parsing json at [resources/game.config]\n";
const std::string kBadRendering = "error parsing json at [resources/rendering.config]\n";
const std::string kInvalid = "Invalid value.";
const std::string kNoName = "Missing a name for object member.";
const std::string kTwoRoots = "The document root must not be followed by other values.";
const std::string kEmpty = "The document is empty.";
// Columns count bytes from 1. In {"initial_scene": "main"} {} the first root closes at byte 25 and
// the second starts at 27; after 500000 open brackets the input ends at column 500001. "both bad"
// shows game.config is reported first. The last parse case shows rendering.config is parsed before
// initial_scene is checked: game.config "{}" on its own reports the missing scene, but with a
// broken rendering.config that parse error is reported instead.
const FatalCase kFatalCases[] = {
    {"no game folder at all", "core_absent", {}, "error: resources/ missing"},
    {"resources is a file", "core_absent", {{"resources", "{}"}}, "error: resources/ missing"},
    {"no game.config", "core_absent", {{kRenderingConfig, "{"}}, "error: resources/game.config missing"},
    {"empty object", kGame, {{kGameConfig, "{}"}}, "error: initial_scene unspecified"},
    {"title only", kGame, {{kGameConfig, R"({"game_title": "t"})"}}, "error: initial_scene unspecified"},
    {"key case matters", kGame, {{kGameConfig, R"({"Initial_Scene": "main"})"}},
     "error: initial_scene unspecified"},
    // Strict JSON, checked in start-up order: game.config first.
    {"byte-order mark", kGame, {{kGameConfig, "\xEF\xBB\xBF{\"initial_scene\": \"main\"}"}}, kBadGame,
     JsonNote(kGameConfig, 1, 1, kInvalid)},
    {"two root values", kGame, {{kGameConfig, R"({"initial_scene": "main"} {})"}}, kBadGame,
     JsonNote(kGameConfig, 1, 27, kTwoRoots)},
    {"empty file", kGame, {{kGameConfig, ""}}, kBadGame, JsonNote(kGameConfig, 1, 1, kEmpty)},
    {"comment", kGame, {{kGameConfig, "// main\n{\"initial_scene\": \"main\"}"}}, kBadGame,
     JsonNote(kGameConfig, 1, 1, kInvalid)},
    {"trailing comma", kGame, {{kGameConfig, R"({"initial_scene": "main",})"}}, kBadGame,
     JsonNote(kGameConfig, 1, 26, kNoName)},
    {"NaN", kGame, {{kGameConfig, R"({"initial_scene": "main", "n": NaN})"}}, kBadGame,
     JsonNote(kGameConfig, 1, 32, kInvalid)},
    {"both bad", kGame, {{kGameConfig, "{"}, {kRenderingConfig, "{"}}, kBadGame,
     JsonNote(kGameConfig, 1, 2, kNoName)},
    {"rendering comment", kGame, {{kRenderingConfig, "{} /* wide */"}}, kBadRendering,
     JsonNote(kRenderingConfig, 1, 4, kTwoRoots)},
    {"rendering two roots", kGame, {{kRenderingConfig, "{}\n{}"}}, kBadRendering,
     JsonNote(kRenderingConfig, 2, 1, kTwoRoots)},
    {"rendering empty", kGame, {{kRenderingConfig, ""}}, kBadRendering,
     JsonNote(kRenderingConfig, 1, 1, kEmpty)},
    {"scene with a comment", kGame, {{"resources/scenes/main.scene", "// empty\n{\"actors\": []}"}},
     "error parsing json at [resources/scenes/main.scene]\n",
     JsonNote("resources/scenes/main.scene", 1, 1, kInvalid)},
    {"deep nesting left open", kGame, {{kRenderingConfig, std::string(500000, '[')}}, kBadRendering,
     JsonNote(kRenderingConfig, 1, 500001, kInvalid)},
    {"rendering bad, no scene named", kGame, {{kGameConfig, "{}"}, {kRenderingConfig, "["}}, kBadRendering,
     JsonNote(kRenderingConfig, 1, 2, kInvalid)},
    // Files that exist but cannot be read, and values of the wrong type.
    {"game.config is a folder", "core_absent", {{"resources/game.config/x", ""}},
     "error: cannot read resources/game.config\n"},
    {"rendering.config is a folder", "core_absent",
     {{kGameConfig, R"({"initial_scene": "main"})"}, {"resources/rendering.config/x", ""}},
     "error: cannot read resources/rendering.config\n"},
    {"game.config root array", kGame, {{kGameConfig, R"(["main"])"}},
     "error: resources/game.config must hold an object\n"},
    {"rendering root number", kGame, {{kRenderingConfig, "640"}},
     "error: resources/rendering.config must hold an object\n"},
    {"scene name not a string", kGame, {{kGameConfig, R"({"initial_scene": 5})"}},
     "error: initial_scene in resources/game.config must be a string\n"},
    {"title not a string", kGame, {{kGameConfig, R"({"initial_scene": "main", "game_title": null})"}},
     "error: game_title in resources/game.config must be a string\n"},
    {"fractional width", kGame, {{kRenderingConfig, R"({"x_resolution": 1.5})"}},
     "error: x_resolution in resources/rendering.config must be an integer\n"},
    {"height beyond 32 bits", kGame, {{kRenderingConfig, R"({"y_resolution": 3000000000})"}},
     "error: y_resolution in resources/rendering.config must be an integer\n"},
    {"colour as text", kGame, {{kRenderingConfig, R"({"clear_color_b": "255"})"}},
     "error: clear_color_b in resources/rendering.config must be an integer\n"},
};

class ConfigFatal : public testing::TestWithParam<FatalCase> {};

TEST_P(ConfigFatal, PrintsTheMessageAndStopsBeforeTheFirstFrame) {
  const FatalCase& c = GetParam();
  GameRun run = RunGame(c.game, {.replay = "0;256\n", .files = c.files});
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
  // A fatal config error still exits with 0. Only a FrameCount of 0 shows that the run stopped
  // before its first frame.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.FrameCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigFatal, testing::ValuesIn(kFatalCases), ByWhat());

struct WindowCase {
  std::string what;
  // The test writes rendering.config only when this string is non-empty.
  std::string rendering_config;  // empty: no rendering.config
  int width, height;
  Rgb clear;
};
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.what; }

// A well-formed value nested half a million arrays deep. The case that uses it shows that the
// y_resolution key after it is still read, giving a height of 20.
const std::string kDeep = std::string(500000, '[') + std::string(500000, ']');
// The defaults are 640 x 360 cleared to white. Colour values wrap modulo 256: 256 gives 0, 300
// gives 44 and -1 gives 255. With a repeated key the first value is kept, so the width is 32, not
// 64. Unknown keys and white space around the object are ignored.
const WindowCase kWindowCases[] = {
    {"no rendering.config", "", 640, 360, {255, 255, 255}},
    {"deep value before a key", "{\"deep\": " + kDeep + ", \"y_resolution\": 20}", 640, 20,
     {255, 255, 255}},
    {"empty object", "{}", 640, 360, {255, 255, 255}},
    {"width only", R"({"x_resolution": 800})", 800, 360, {255, 255, 255}},
    {"height and red", R"({"y_resolution": 100, "clear_color_r": 0})", 640, 100, {0, 255, 255}},
    {"green 256", R"({"clear_color_g": 256})", 640, 360, {255, 0, 255}},
    {"green 300", R"({"clear_color_g": 300})", 640, 360, {255, 44, 255}},
    {"negative green", R"({"clear_color_r": 10, "clear_color_g": -1, "clear_color_b": 20})", 640, 360,
     {10, 255, 20}},
    {"repeated key", R"({"x_resolution": 32, "x_resolution": 64, "y_resolution": 16})", 32, 16,
     {255, 255, 255}},
    {"white space and other keys",
     " \r\n\t{\"other\": [1, {}], \"x_resolution\": 48, \"y_resolution\": 24}\r\n ", 48, 24,
     {255, 255, 255}},
};

class ConfigWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(ConfigWindow, SizeAndClearColour) {
  const WindowCase& c = GetParam();
  GameRunOptions options{.replay = "0;256\n"};
  // With no entry, core_minimal keeps having no rendering.config, which gives the defaults.
  if (!c.rendering_config.empty()) options.files[kRenderingConfig] = c.rendering_config;
  GameRun run = RunGame(kGame, options);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(run.FrameCount(), 1);
  Bitmap frame = LoadFrame(run, 0);
  EXPECT_EQ(frame.width, c.width);
  EXPECT_EQ(frame.height, c.height);
  // Checking two opposite corners confirms that the clear colour reaches both ends of the frame.
  EXPECT_EQ(frame.At(0, 0), c.clear);
  EXPECT_EQ(frame.At(frame.width - 1, frame.height - 1), c.clear);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigWindow, testing::ValuesIn(kWindowCases), ByWhat());

TEST(Config, TitleIsOptionalAndOtherKeysAreIgnored) {
  GameRun run = RunGame(kGame, {.replay = "0;256\n",
                                .files = {{kGameConfig, R"({"initial_scene": "main", "game_title": "Demo",
                                                           "x_resolution": "ignored here"})"}}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.FrameCount(), 1);
}

// Without a window or renderer the run reaches its first presentation, which stops it.
TEST(Config, NoRendererStopsAtTheFirstPresentation) {
  // A width of 100000 makes window creation fail, and renderer creation then fails too. Both
  // messages go to standard error, the window one at its start.
  GameRun too_large = RunGame(kGame, {.replay = "0;256\n",
                                      .files = {{kRenderingConfig, R"({"x_resolution": 100000})"}}});
  // Standard output carries only the null-renderer message, so nothing else is printed before
  // presentation.
  EXPECT_EQ(too_large.out, kNullRenderer);
  EXPECT_EQ(too_large.err.rfind("Failed to create window : ", 0), 0u) << too_large.err;
  EXPECT_NE(too_large.err.find("\nFailed to create renderer : "), std::string::npos) << too_large.err;
  EXPECT_EQ(too_large.exit_code, 0);

  // An unknown SDL_RENDER_DRIVER makes only the renderer fail, so standard error starts with the
  // renderer message.
  GameRun no_driver = RunGame(kGame, {.env = {{"SDL_RENDER_DRIVER", "no_such_driver"}}, .replay = "0;256\n"});
  EXPECT_EQ(no_driver.out, kNullRenderer);
  EXPECT_EQ(no_driver.err.rfind("Failed to create renderer : ", 0), 0u) << no_driver.err;
  EXPECT_EQ(no_driver.err.back(), '\n');
  EXPECT_EQ(no_driver.exit_code, 0);
  // No frame is saved, because the stop comes at the first presentation.
  EXPECT_EQ(no_driver.FrameCount(), 0);
}
}  // namespace
