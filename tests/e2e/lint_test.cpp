/*
 * Checks the --lint report of lint_game, a game with no problems, after laying each case's files
 * over it. The parameterised test builds the expected output from the case's problem lines plus a
 * summary, which it counts from those lines. The remaining tests check the exit codes for a clean
 * game and a missing one, and that an ordinary run prints the same kinds of mistakes as warnings
 * on standard error, each only once. The report goes to standard output, which is compared
 * exactly, so its wording and order are both fixed here.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game_run.h"

// lint_game runs clean: its start scene loads level2 in frame 2. Each case lays
// a mistake over it, most of them in level2, which a run reaches only then.
namespace {
const char* kLevel2 = "resources/scenes/level2.scene";
const char* kPlayer = "resources/component_types/Player.lua";

// Wraps one component object in a scene with a single actor "a" under key "1". For example,
// Level2(R"({"type": "Playr"})") yields {"actors": [{"name": "a", "components": {"1": {"type":
// "Playr"}}}]}.
std::string Level2(const std::string& components) {
  return R"({"actors": [{"name": "a", "components": {"1": )" + components + "}}]}";
}

struct LintCase {
  const char* name;
  // Game-relative path mapped to the full text written there before the run, replacing or adding
  // that file.
  std::map<std::string, std::string> files;
  std::string out;  // the problem lines, before the summary
};

// Lets gtest show a failing case by its name instead of a byte dump of the struct.
void PrintTo(const LintCase& c, std::ostream* os) { *os << c.name; }

class Lint : public testing::TestWithParam<LintCase> {};

TEST_P(Lint, ReportsEachMistakeWithItsPlace) {
  const LintCase& c = GetParam();
  GameRun run = RunGame("lint_game", {.files = c.files, .args = {"--lint"}});
  // The number of problems is the count of newline characters, so every problem line must end in
  // one. UnknownFontAndClip has 3 lines and expects "3 problems found"; a one-line case gets the
  // singular "1 problem found".
  const size_t lines = static_cast<size_t>(std::count(c.out.begin(), c.out.end(), '\n'));
  EXPECT_EQ(run.out, c.out + std::to_string(lines) + (lines == 1 ? " problem" : " problems") +
                         " found\n");
  // Lint exits 1 whenever it finds any problem, and writes nothing to standard error.
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
}

// Problem lines are compared in order, so each case lists them as the report prints them.
// Placeholder font and audio files exist only to make the names Title and boom known for the
// suggestions.
const LintCase kCases[] = {
    {"UnknownComponentType",
     {{kLevel2, Level2(R"({"type": "Playr"})")}},
     "resources/scenes/level2.scene: actor \"a\", component \"1\": no component type is named "
     "\"Playr\"; did you mean \"Player\"?\n"},
    {"UnknownTemplate",
     {{kLevel2, R"({"actors": [{"template": "Bulet"}]})"}},
     "resources/scenes/level2.scene: actor #1: no template is named \"Bulet\"; did you mean "
     "\"Bullet\"?\n"},
    {"UnknownImageOfAParticleSystem",
     {{kLevel2, Level2(R"({"type": "ParticleSystem", "image": "sparc"})")}},
     "resources/scenes/level2.scene: actor \"a\", component \"1\": image: no image is named "
     "\"sparc\"; did you mean \"spark\"?\n"},
    {"UnknownFontAndClip",
     {{"resources/fonts/Title.ttf", "only its name counts"},
      {"resources/audio/boom.wav", "only its name counts"},
      {kLevel2, Level2(R"({"type": "Player", "hit_clip": "bom", "font": "title"})")}},
     "resources/scenes/level2.scene: actor \"a\", component \"1\": hit_clip: no audio clip is "
     "named \"bom\"; did you mean \"boom\"?\n"
     "resources/scenes/level2.scene: actor \"a\", component \"1\": Player has no field \"font\"\n"
     "resources/scenes/level2.scene: actor \"a\", component \"1\": font: no font is named "
     "\"title\"; did you mean \"Title\"?\n"},
    {"MisspeltOverride",
     {{kLevel2, Level2(R"({"type": "Player", "spead": 3})")}},
     "resources/scenes/level2.scene: actor \"a\", component \"1\": Player has no field "
     "\"spead\"; did you mean \"speed\"?\n"},
    {"MisspeltOverrideInATemplate",
     {{"resources/actor_templates/Bullet.template",
       R"({"name": "bullet", "components": {"1": {"type": "Player", "sped": 3}}})"}},
     "resources/actor_templates/Bullet.template: actor \"bullet\", component \"1\": Player has no field \"sped\"; "
     "did you mean \"speed\"?\n"},
    // A key the template gives the actor keeps the template's type.
    {"MisspeltOverrideOfATemplatesComponent",
     {{kLevel2, R"({"actors": [{"template": "Bullet", "components": {"1": {"spead": 3}}}]})"}},
     "resources/scenes/level2.scene: actor #1, component \"1\": Player has no field \"spead\"; "
     "did you mean \"speed\"?\n"},
    {"NativeProperties",
     {{kLevel2, R"({"actors": [{"components": {"1": {"type": "Rigidbody", "bodytype": "static"},)"
                R"( "2": {"type": "ParticleSystem", "burst_quantty": 3}}}]})"}},
     "resources/scenes/level2.scene: actor #1, component \"1\": Rigidbody has no field "
     "\"bodytype\"; did you mean \"body_type\"?\n"
     "resources/scenes/level2.scene: actor #1, component \"2\": ParticleSystem has no field "
     "\"burst_quantty\"; did you mean \"burst_quantity\"?\n"},
    {"MisspeltCallback",
     {{kPlayer, "Player = {speed = 1, next_scene = '', OnTriggerEntr = function(self) end,\n"
                "  onUpdate = function(self) end, OnPlayerDied = function(self) end}\n"}},
     "resources/component_types/Player.lua: Player.OnTriggerEntr is not a callback the engine "
     "calls; did you mean OnTriggerEnter?\n"
     "resources/component_types/Player.lua: Player.onUpdate is not a callback the engine calls; "
     "did you mean OnUpdate?\n"},
    {"JsonError",
     {{kLevel2, "{\"actors\": [}"}},
     "resources/scenes/level2.scene:1:13: Invalid value.\n"},
    {"LuaSyntaxError",
     {{"resources/component_types/Bad.lua", "Bad = {"}},
     "resources/component_types/Bad.lua:1: unexpected symbol near <eof>\n"},
    {"LuaErrorWhileLoading",
     {{"resources/component_types/Boom.lua", "Boom = {}\nerror('no')\n"}},
     "resources/component_types/Boom.lua:2: no\n"},
    {"NoTypeTable",
     {{"resources/component_types/Ball.lua", "Bal = {}\n"}},
     "resources/component_types/Ball.lua: defines no global table named Ball\n"},
    {"UnknownInitialScene",
     {{"resources/game.config", R"({"initial_scene": "strt"})"}},
     "resources/game.config: initial_scene: no scene is named \"strt\"; did you mean \"start\"?\n"},
};

// The case name becomes the test name, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, Lint, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace

TEST(Lint, CleanGameExitsZeroAndNoGameExitsTwo) {
  GameRun clean = RunGame("lint_game", {.args = {"--lint"}});
  EXPECT_EQ(clean.out, "no problems found\n");
  EXPECT_EQ(clean.exit_code, 0);

  // Passing the folder as an argument, with the game copied to "game", must lint the same game as
  // a run from inside it.
  GameRun named = RunGame("lint_game", {.args = {"--lint", "game"}, .copy_to = "game"});
  EXPECT_EQ(named.out, "no problems found\n");

  // A folder without resources/ is not a game: exit code 2 and a one-line message on standard
  // error.
  GameRun none = RunGame("does_not_exist", {.args = {"--lint", "game"}, .copy_to = "game"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_EQ(none.err, "troupe: game holds no game (no resources/ folder)\n");
}

// A run warns of the same mistakes on standard error, once each, when it meets
// them; standard output is the game's own.
TEST(Lint, ARunWarnsOfMisspeltOverridesAndCallbacksOnce) {
  // Player's OnUpdate loads next_scene in frame 2, so level2 is met only mid-run. Both of its
  // actors misspell "spead", yet the expected output holds just one warning for it, showing a
  // mistake is reported once and not once per actor.
  GameRun run = RunGame(
      "lint_game",
      {.replay = "5;256\n",
       .files = {{kPlayer, "Player = {speed = 1, OnTriggerEntr = function(self) end,\n"
                           "  OnUpdate = function(self)\n"
                           "    if Application.GetFrame() == 2 and self.next_scene then\n"
                           "      Scene.Load(self.next_scene) end end}\n"},
                 {kLevel2, R"({"actors": [{"name": "a", "components": {"1": {"type": "Player", )"
                           R"("spead": 3}}}, {"name": "b", "components": {"1": {"type": )"
                           R"("Player", "spead": 4}}}]})"}}});
  EXPECT_EQ(run.exit_code, 0);
  // The game logs nothing itself, so anything printed by the warnings would show up here.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "warning: resources/component_types/Player.lua: Player.OnTriggerEntr is not a "
            "callback the engine calls; did you mean OnTriggerEnter?\n"
            "warning: resources/scenes/level2.scene, actor \"a\", component \"1\": Player has no "
            "field \"spead\"; did you mean \"speed\"?\n");
}
