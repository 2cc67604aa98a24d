// What the engine writes to standard error for the game maker, beside the
// unchanged standard output: Lua's own messages, "did you mean" for missing
// names, tracebacks of script errors with their repeat counts, and the profile.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"

namespace {
const char* kTypes = "resources/component_types/";
const char* kScene = "resources/scenes/main.scene";

std::string OneActor(const std::string& type) {
  return R"({"actors": [{"name": "X", "components": {"1": {"type": ")" + type + R"("}}}]})";
}

// A component type whose OnUpdate runs `body` each frame.
std::pair<const std::string, std::string> Updater(const std::string& type,
                                                  const std::string& body) {
  return {std::string(kTypes) + type + ".lua",
          type + " = {OnUpdate = function(self) " + body + " end}"};
}

struct DiagnosticCase {
  const char* name;
  std::map<std::string, std::string> files;  // laid over the scripting_fatal game
  std::string out;
  std::string err;
};

void PrintTo(const DiagnosticCase& c, std::ostream* os) { *os << c.name; }

class Diagnostics : public testing::TestWithParam<DiagnosticCase> {};

TEST_P(Diagnostics, StandardOutputAsBeforeAndANoteOnStandardError) {
  const DiagnosticCase& c = GetParam();
  GameRun run = RunGame("scripting_fatal", {.replay = "5;256\n", .files = c.files});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.err, c.err);
}

const DiagnosticCase kCases[] = {
    // Inside a table constructor Lua wants a field, so end of file is an unexpected symbol.
    {"LuaSyntaxError",
     {{std::string(kTypes) + "Bad.lua", "Bad = {"}},
     "problem with lua file Bad",
     "note: resources/component_types/Bad.lua:1: unexpected symbol near <eof>\n"},
    {"LuaErrorWhileLoading",
     {{std::string(kTypes) + "Boom.lua", "Boom = {}\nerror('no')\n"}},
     "problem with lua file Boom",
     "note: resources/component_types/Boom.lua:2: no\nstack traceback:\n"
     "\t[C]: in function 'error'\n\tresources/component_types/Boom.lua:2: in main chunk\n"},
    {"MisnamedTypeTable",
     {{std::string(kTypes) + "Ball.lua", "Bal = {}\nlocal speed = 1\n"}},
     "error: component type Ball is not a table",
     "note: resources/component_types/Ball.lua must define a global table named Ball; Ball is "
     "nil, and the file defined Bal\n"},
    {"TypeGlobalIsAFunction",
     {{std::string(kTypes) + "Ball.lua", "function Ball() end"}},
     "error: component type Ball is not a table",
     "note: resources/component_types/Ball.lua must define a global table named Ball; Ball is "
     "function, and the file defined no other global\n"},
    {"ComponentTypeDiffersInCase",
     {{kScene, OneActor("mover")}},
     "error: failed to locate component mover",
     "note: resources/scenes/main.scene, actor \"X\", component \"1\": no component type is "
     "named \"mover\"; did you mean \"Mover\"?\n"},
    {"ComponentTypeFarFromAll",
     {{kScene, OneActor("Zebra")}},
     "error: failed to locate component Zebra",
     "note: resources/scenes/main.scene, actor \"X\", component \"1\": no component type is "
     "named \"Zebra\"; the existing ones are \"Mover\", \"ParticleSystem\", \"Rigidbody\"\n"},
    // A template's component: the template file, and the name the template gives its actors.
    {"ComponentTypeInTemplate",
     {{"resources/actor_templates/Ball.template",
       R"({"name": "ball", "components": {"a": {"type": "Mover"}, "b": {"type": "Playr"}}})"},
      {kScene, R"({"actors": [{"template": "Ball"}]})"}},
     "error: failed to locate component Playr",
     "note: resources/actor_templates/Ball.template, actor \"ball\", component \"b\": no "
     "component type is named \"Playr\"; the existing ones are \"Mover\", \"ParticleSystem\", "
     "\"Rigidbody\"\n"},
    // Made by a script, not read from a file: the note is as before.
    {"ComponentTypeAddedByScript",
     {{std::string(kTypes) + "Adder.lua",
       "Adder = {OnStart = function(self) self.actor:AddComponent('mover') end}"},
      {kScene, OneActor("Adder")}},
     "error: failed to locate component mover",
     "note: no component type is named \"mover\"; did you mean \"Mover\"?\n"},
    {"Template",
     {{"resources/actor_templates/Ball.template", "{}"},
      {kScene, R"({"actors": [{"template": "ball"}]})"}},
     "error: template ball is missing",
     "note: no template is named \"ball\"; did you mean \"Ball\"?\n"},
    {"NoTemplatesAtAll",
     {{kScene, R"({"actors": [{"template": "Ball"}]})"}},
     "error: template Ball is missing",
     "note: no template is named \"Ball\"; there is none\n"},
    {"Scene",
     {{"resources/game.config", R"({"initial_scene": "Main"})"}},
     "error: scene Main is missing",
     "note: no scene is named \"Main\"; did you mean \"main\"?\n"},
    {"Image",
     {{"resources/images/Hero.png", ""},
      {"resources/images/heroes.png", ""},
      {"resources/images/tree.png", ""},
      Updater("Drawer", "Image.DrawUI('heros', 0, 0)"),
      {kScene, OneActor("Drawer")}},
     "error: missing image heros",
     "note: no image is named \"heros\"; did you mean \"Hero\" or \"heroes\"?\n"},
    {"Font",
     {{"resources/fonts/DejaVuSans.ttf", ""},
      Updater("Writer", "Text.Draw('hi', 0, 0, 'dejavusans', 16, 0, 0, 0, 255)"),
      {kScene, OneActor("Writer")}},
     "error: font dejavusans missing",
     "note: no font is named \"dejavusans\"; did you mean \"DejaVuSans\"?\n"},
    {"AudioClip",
     {{"resources/audio/beep.wav", ""},
      Updater("Player", "Audio.Play(0, 'beeps', false)"),
      {kScene, OneActor("Player")}},
     "error: failed to play audio clip beeps",
     "note: no audio clip is named \"beeps\"; did you mean \"beep\"?\n"},
    // Queried three times a frame for six frames: one warning.
    {"UnknownKeyName",
     {Updater("Keys", "Input.GetKeyDown('Space') Input.GetKey('Space') Input.GetKeyUp('Space')"),
      {kScene, OneActor("Keys")}},
     "",
     "warning: no key is named \"Space\"; did you mean \"space\"? "
     "(Input reads it as never pressed)\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Diagnostics, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Fails in frames 0 to 5; the replay's quit ends the run after frame 5.
TEST(Diagnostics, RepeatedScriptErrorShowsItsTracebackOnceAndACountAtExit) {
  const std::string line = "X : resources/component_types/Broken.lua:1: boom";
  GameRun run = RunGame("scripting_fatal",
                        {.replay = "5;256\n",
                         .files = {{std::string(kTypes) + "Broken.lua",
                                    "Broken = {OnUpdate = function(self) error('boom') end}"},
                                   {kScene, OneActor("Broken")}}});
  EXPECT_EQ(run.exit_code, 0);
  std::string red;
  for (int frame = 0; frame < 6; ++frame) red += "\033[31m" + line + "\033[0m\n";
  EXPECT_EQ(run.out, red);
  // The engine's own calling level is left off the traceback.
  EXPECT_EQ(run.err,
            "script error: " + line + " (in OnUpdate)\nstack traceback:\n"
            "\t[C]: in function 'error'\n"
            "\tresources/component_types/Broken.lua:1: in function "
            "<resources/component_types/Broken.lua:1>\n"
            "note: this script error happened 6 times: " + line + "\n");
}

// TROUPE_QUIET_REPEATS=1: each distinct red line once (two actors fail with
// lines of their own), while the exit report still counts every error; any other
// value leaves the line of every frame.
TEST(Diagnostics, QuietRepeatsPrintsEachDistinctScriptErrorOnce) {
  const std::string x = "X : resources/component_types/Broken.lua:1: boom";
  const std::string y = "Y : resources/component_types/Broken.lua:1: boom";
  const std::string scene =
      R"({"actors": [{"name": "X", "components": {"1": {"type": "Broken"}}},)"
      R"( {"name": "Y", "components": {"1": {"type": "Broken"}}}]})";
  for (const char* value : {"1", "yes"}) {
    SCOPED_TRACE(value);
    GameRun run = RunGame("scripting_fatal",
                          {.env = {{"TROUPE_QUIET_REPEATS", value}},
                           .replay = "5;256\n",
                           .files = {{std::string(kTypes) + "Broken.lua",
                                      "Broken = {OnUpdate = function(self) error('boom') end}"},
                                     {kScene, scene}}});
    EXPECT_EQ(run.exit_code, 0);
    const std::string pair = "\033[31m" + x + "\033[0m\n\033[31m" + y + "\033[0m\n";
    std::string expected = pair;
    if (std::string(value) != "1") {
      for (int frame = 1; frame < 6; ++frame) expected += pair;
    }
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(run.err.find("note: this script error happened 6 times: " + x + "\n"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("note: this script error happened 6 times: " + y + "\n"),
              std::string::npos) << run.err;
  }
}

// One row of the profile: a name of one or more words, then numbers.
struct ProfileRow {
  std::string name;
  std::vector<double> numbers;
};

std::vector<ProfileRow> RowsAfter(const std::string& text, const std::string& title) {
  std::vector<ProfileRow> rows;
  std::istringstream in(text.substr(text.find(title)));
  std::string line;
  std::getline(in, line);  // the title
  std::getline(in, line);  // the column heads
  while (std::getline(in, line) && line.rfind("  ", 0) == 0) {
    std::istringstream words(line);
    ProfileRow row;
    std::string word;
    while (words >> word) {
      char* end = nullptr;
      double number = std::strtod(word.c_str(), &end);
      if (*end == '\0' && end != word.c_str()) {
        row.numbers.push_back(number);
      } else {
        row.name += (row.name.empty() ? "" : " ") + word;
      }
    }
    rows.push_back(row);
  }
  return rows;
}

// physics_contacts quits in frame 30's update: frames 0 to 29 are whole.
TEST(Profiler, TableOfFrameStepsAndLuaTimeOnStandardError) {
  GameRun plain = RunGame("physics_contacts");
  GameRun profiled = RunGame("physics_contacts", {.env = {{"TROUPE_PROFILE", "1"}}});
  ASSERT_EQ(profiled.exit_code, 0);
  EXPECT_EQ(profiled.out, plain.out);
  EXPECT_EQ(plain.err, "");
  const std::string& err = profiled.err;
  ASSERT_EQ(err.rfind("profile: 30 frames, milliseconds per frame\n", 0), 0u) << err;

  std::vector<ProfileRow> steps = RowsAfter(err, "profile: 30 frames");
  std::vector<std::string> names;
  for (const ProfileRow& row : steps) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"events", "start pass", "update pass",
                                             "late-update pass", "physics step",
                                             "draw scene images", "draw UI images", "draw text",
                                             "draw pixels", "capture", "other", "whole frame"}));
  double step_sum = 0;
  for (const ProfileRow& row : steps) {
    ASSERT_EQ(row.numbers.size(), 2u) << row.name;
    EXPECT_GE(row.numbers[0], 0) << row.name;
    EXPECT_LE(row.numbers[0], row.numbers[1] + 0.001) << row.name;  // mean within the worst
    if (row.name != "whole frame") step_sum += row.numbers[0];
  }
  // The steps and "other" split the whole frame (rounded to 3 decimals each).
  EXPECT_NEAR(step_sum, steps.back().numbers[0], 0.001 * steps.size());

  std::vector<ProfileRow> types = RowsAfter(err, "profile: Lua time by component type");
  std::map<std::string, double> calls;
  for (const ProfileRow& row : types) {
    ASSERT_EQ(row.numbers.size(), 3u) << row.name;
    calls[row.name] = row.numbers[2];
  }
  // Both probes' OnStart and 30 OnUpdates each, and their contact callbacks;
  // each Rigidbody's OnStart once.
  ASSERT_EQ(calls.size(), 2u) << err;
  EXPECT_GT(calls["ContactProbe"], 62);
  EXPECT_EQ(calls["Rigidbody"], 2);
}
}  // namespace
