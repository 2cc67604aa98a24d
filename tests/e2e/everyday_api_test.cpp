/*
 * Runs the scripting_everyday and scripting_clock games and compares their standard output with
 * expected text. The expected line for Text.Measure comes from RenderedSize, which opens the
 * game's own font through SDL_ttf without the engine and formats the size of the rendered surface,
 * so no font metrics are written into the test. MissingFontStopsMeasure lays an extra component
 * type over the same game and checks only the end of the output. RealTimeOutsideHarnessMode runs
 * with the autograder option off, so the child gets no AUTOGRADER variable.
 */
#include <gtest/gtest.h>

#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "game_run.h"

namespace {
const std::string kEveryday = "resources/component_types/Everyday.lua:";

// The size of the surface the font renderer makes for the text, which is what
// Text.Draw shows; measured here without the engine.
std::string RenderedSize(const std::string& text, int size) {
  // SDL_ttf is initialised on the first call only and left initialised for later calls in the same
  // test process.
  if (TTF_WasInit() == 0) TTF_Init();
  const std::string path = std::string(TROUPE_GAMES_DIR) +
                           "/scripting_everyday/resources/fonts/DejaVuSans.ttf";
  TTF_Font* font = TTF_OpenFont(path.c_str(), size);
  // The failure texts can never look like a measured size, so the output comparison fails and
  // shows them.
  if (font == nullptr) return "no font";
  SDL_Surface* surface = TTF_RenderText_Solid(font, text.c_str(), SDL_Color{0, 0, 0, 255});
  std::string result = "no surface";
  if (surface != nullptr) {
    // Printed as "W.0 H.0", the form the script's lines take: a 72 x 19 surface gives "72.0 19.0".
    result = std::to_string(surface->w) + ".0 " + std::to_string(surface->h) + ".0";
    SDL_FreeSurface(surface);
  }
  TTF_CloseFont(font);
  return result;
}
}  // namespace

// Probe: Everyday (key 1) starts before the actor's Rigidbody (key 2), so its
// first SetGravity comes before the world exists.
TEST(EverydayApi, SizesMeasuresGravityTimeAndArgumentErrors) {
  GameRun run = RunGame("scripting_everyday");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Each bad argument is reported with Everyday.lua's file and line, and output goes on after it,
  // so the expected text runs through all of them and ends with the missing image error.
  EXPECT_EQ(run.out,
            "gravity 0.000 9.800\n"
            "gravity 3.000 0.000\n"
            "strip 24.0 8.0\n"
            "broken 0.0 0.0\n"
            "measure " + RenderedSize("GAME OVER", 16) + "\n"
            "size truncated true\n"
            "one line height true\n"
            "empty 0.0 0.0\n"
            "size 0 0.0 0.0\n"
            "time 0.0\n" +
            kEveryday + "32: bad argument #2 to 'DrawRect' (number expected, got nil)\n" +
            kEveryday + "33: bad argument #9 to 'DrawRectUI' (number expected, got string)\n" +
            kEveryday + "34: bad argument #4 to 'DrawLineUI' (number expected, got table)\n" +
            kEveryday + "35: bad argument #3 to 'Measure' (number expected, got no value)\n" +
            kEveryday + "36: bad argument #2 to 'ScreenToWorld' (number expected, got no value)\n" +
            kEveryday + "37: bad argument #1 to 'WorldToScreen' (number expected, got string)\n" +
            kEveryday + "38: bad argument #1 to 'SetGravity' (nil passed to reference)\n" +
            kEveryday + "39: bad argument #1 to 'SetGravity' (Vector2 expected, got number)\n" +
            kEveryday + "40: gravity must be finite\n"
            // A refused value leaves the gravity as it was.
            "gravity 3.000 0.000\n"
            // The world was made with (3, 0): one 1/60 s step gives 0.05 units/s.
            "velocity 0.050 0.000\n"
            "gravity 0.000 -6.000\n"
            "time 1 0.016666666666667\n"
            // The change applies to the existing world: -6 / 60 more.
            "velocity 0.050 -0.100\n"
            "time 3 0.05\n"
            "time 30 0.5\n"
            "error: missing image nothere");
}

TEST(EverydayApi, MissingFontStopsMeasure) {
  // The added Stopper type calls Text.Measure with an unknown font in frame 2; the expected tail
  // shows the font error coming right after frame 1's lines, with nothing printed after it.
  GameRun run = RunGame(
      "scripting_everyday",
      {.files = {{"resources/component_types/Stopper.lua",
                  "Stopper = { OnUpdate = function(self)\n"
                  "  if Application.GetFrame() == 2 then Text.Measure('a', 'nofont', 16) end\n"
                  "end }\n"}}});
  EXPECT_EQ(run.exit_code, 0);
  const std::string tail = "time 1 0.016666666666667\nvelocity 0.050 -0.100\nerror: font nofont missing";
  // Without this check, size() - tail.size() would wrap around for a shorter output, and substr
  // would throw.
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail);
}

TEST(EverydayApi, RealTimeOutsideHarnessMode) {
  // With autograder off, Execute leaves AUTOGRADER unset in the child, because it clears the
  // inherited value first.
  GameRun run = RunGame("scripting_clock", {.autograder = false});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "started at or after 0 true\n"
            "never backwards true\n"
            "nine paced frames true\n");
}
