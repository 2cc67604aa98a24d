#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "game_run.h"

namespace {
std::string Red(const std::string& actor, const std::string& text) {
  return "\033[31m" + actor + " : " + text + "\033[0m\n";
}
}  // namespace

// Runs whose check is their whole standard output.
class ScriptingRun : public testing::TestWithParam<OutputCase> {};

TEST_P(ScriptingRun, PrintsExactly) { ExpectOutput(GetParam()); }

const OutputCase kScriptingRunCases[] = {
    // No templates: the scene's actors A, B and Z are ids 0, 1 and 2.
    {"KeysInByteOrderAndPassesSweepAllActors", "scripting_order",
     // frame 0: every start, then every update, then every late update
     "A start 1\nA start 10\nA start 2\nB start x\nfirst frame 0 id 2\n"
     "A update 1\nA update 10\nA update 2\nB update x\n"
     "A late 1\nA late 10\nA late 2\nB late x\n"
     // frame 1: nothing starts again
     "A update 1\nA update 10\nA update 2\nB update x\n"
     "A late 1\nA late 10\nA late 2\nB late x\n"},
    {"ErrorsAreRedLinesAndThePassGoesOn", "scripting_errors",
     Red("E1", "resources/component_types/Boom.lua:2: C:/games/1") + "E1 start 2\n" +
     "E2 start b\n" +
     Red("E1", "42") + "E1 update 2\n" +
     Red("E2", "attempt to call a boolean value") + "E2 update b\n" +
     Red("E1", "") + "E1 late 2\n" + "E2 late b\n"},
    // Lazy is disabled at its start pass: no OnStart ever. Enabled by D during
    // frame 1 after L's update, it updates from frame 2. NoUpdate's own OnUpdate,
    // assigned in OnStart, is never called.
    {"DisabledComponentAndLateOnUpdate", "scripting_enable",
     "noupdate start\ndriver 0\n"
     "driver 1\n"
     "lazy update 2\ndriver 2\n"
     "lazy update 3\ndriver 3\n"},
};

INSTANTIATE_TEST_SUITE_P(Games, ScriptingRun, testing::ValuesIn(kScriptingRunCases), ByWhat());

// One sweep of calls goes on past every kind of failure, in order: an error
// raised by a function (A), an actor destroying itself between its components
// (D: its third component and its late update are skipped), a failing __index
// while the function (M 1) or `enabled` (M 2) is read, and an error from a
// nested publish (P, frame 1), caught by one subscriber and not by the next;
// and a component removed during the update (R 2) leaves with its OnDestroy
// at its actor's turn in the late-update pass.
TEST(Scripting, ASweepGoesOnAfterEachFailureInOrder) {
  const std::string types = "resources/component_types/";
  const std::string meta_errors =
      Red("M", types + "MetaFunction.lua:6: no OnUpdate to read") +
      Red("M", types + "MetaEnabled.lua:7: no enabled to read") + "M update 3\n";
  const std::string late = "A late 1\nA late 3\nM late 3\nP late 2\nZ late 1\n";
  const std::string inner = types + "Publisher.lua:11: inner fails on x";
  const std::string expected =
      // frame 0
      "A update 1\n" + Red("A", types + "Boom.lua:1: boom 2") + "A update 3\n" +
      "D update 1\nwreck\n" + meta_errors + "P update 2\nremoving\nZ update 1\n" +
      "A late 1\nA late 3\nM late 3\nP late 2\ndoomed destroyed\nZ late 1\n" +
      "wreck destroyed\n" +
      // frame 1
      "A update 1\n" + Red("A", types + "Boom.lua:1: boom 2") + "A update 3\n" + meta_errors +
      "caught false " + inner + "\n" + Red("P", inner) + "P update 2\nZ update 1\n" + late;
  GameRun run = RunGame("scripting_sweep");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);

  // Profiled, the same calls run and each is counted under its type, failed
  // or not; only frame 0 is closed before the quit.
  GameRun profiled = RunGame("scripting_sweep", {.env = {{"TROUPE_PROFILE", "1"}}});
  ASSERT_EQ(profiled.exit_code, 0);
  EXPECT_EQ(profiled.out, expected);
  std::map<std::string, std::string> calls;
  std::istringstream table(profiled.err.substr(profiled.err.find("by component type")));
  std::string line;
  std::getline(table, line);  // the title
  std::getline(table, line);  // the column heads
  while (std::getline(table, line) && line.rfind("  ", 0) == 0) {
    std::istringstream words(line);
    std::string name, mean, worst, count;
    words >> name >> mean >> worst >> count;
    calls[name] = count;
  }
  EXPECT_EQ(calls, (std::map<std::string, std::string>{{"Log", "11"},
                                                       {"Boom", "1"},
                                                       {"Wreck", "2"},
                                                       {"MetaFunction", "2"},
                                                       {"MetaEnabled", "2"},
                                                       {"Publisher", "2"},
                                                       {"Quitter", "1"},
                                                       {"Remover", "1"},
                                                       {"Doomed", "2"}}))
      << profiled.err;
}

TEST(Scripting, DebugApplicationAndActorGlobals) {
  const std::string kApi = "resources/component_types/Api.lua:";
  GameRun run = RunGame("scripting_api");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "loading nil\napi function function function function\n"
            "3\n3.0\n\n\n\n\n"
            "printed\t1\n"
            "frame 0\n"
            "Api\n"
            "nil\n" +
                Red("Api", kApi + "15: bad argument #1 to 'Sleep' (number has no integer representation)") +
                Red("Api", kApi + "19: No writable member 'foo'") + "Api Api\n");
}

// Every stop of start-up or of a frame, with the files that cause it laid over
// the scripting_fatal game (one type Mover, an empty main scene).
struct FatalCase {
  const char* name;
  std::map<std::string, std::string> files;
  std::string out;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const FatalCase& c, std::ostream* os) { *os << c.name; }

class ScriptingFatal : public testing::TestWithParam<FatalCase> {};

TEST_P(ScriptingFatal, PrintsTheMessageAndExitsWithZero) {
  const FatalCase& c = GetParam();
  GameRun run = RunGame("scripting_fatal", {.files = c.files});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, c.out);
}

namespace {
const char* kScene = "resources/scenes/main.scene";
const char* kTypes = "resources/component_types/";

std::string OneActor(const std::string& components) {
  return R"({"actors": [{"name": "X", "components": )" + components + "}]}";
}

const FatalCase kFatalCases[] = {
    {"SyntaxError", {{std::string(kTypes) + "Bad.lua", "Bad = {"}}, "problem with lua file Bad"},
    {"TextFile", {{std::string(kTypes) + "README.txt", "read me\n"}}, "problem with lua file README"},
    {"RuntimeErrorWhileLoading",
     {{std::string(kTypes) + "Boom.lua", "Boom = {}\nerror('no')\n"}},
     "problem with lua file Boom"},
    {"TypeTableRefusesItsName",
     {{std::string(kTypes) + "Locked.lua",
       "Locked = setmetatable({}, {__newindex = function() error('locked') end})"}},
     "problem with lua file Locked"},
    {"SubfolderOfTypes", {{std::string(kTypes) + "sub/x.lua", "x = {}"}}, "problem with lua file sub"},
    {"TypeNamesAreCaseSensitive",
     {{kScene, OneActor(R"({"1": {"type": "mover"}})")}},
     "error: failed to locate component mover"},
    {"EmptyTypeName",
     {{kScene, OneActor(R"({"1": {"type": ""}})")}},
     "error: failed to locate component "},
    {"AddComponentOfUnknownType",
     {{std::string(kTypes) + "Adder.lua",
       "Adder = {OnStart = function(self) Debug.Log('adding') self.actor:AddComponent('Nope') "
       "Debug.Log('after') end}"},
      {kScene, OneActor(R"({"1": {"type": "Adder"}})")}},
     "adding\nerror: failed to locate component Nope"},
    {"TypeFieldReadsAsTable",
     {{std::string(kTypes) + "Weird.lua",
       "Weird = setmetatable({}, {__newindex = function() end,\n"
       "  __index = function(t, k) if k == 'type' then return {} end end})\n"},
      {kScene, OneActor(R"({"1": {"type": "Weird"}})")}},
     "component type fail."},
    {"TypeFieldChangedByScript",
     {{std::string(kTypes) + "Changer.lua",
       "Changer = {OnStart = function(self) Mover.type = {} self.actor:AddComponent('Mover') end}"},
      {kScene, OneActor(R"({"1": {"type": "Changer"}})")}},
     "component type fail."},
    // The template's component reads "" as its type (the entry's second "type"
    // member is an override); a component made from it cannot be registered.
    {"TemplateComponentTypeEmpty",
     {{"resources/actor_templates/T.template",
       R"({"components": {"1": {"type": "Mover", "type": ""}}})"},
      {kScene, R"({"actors": [{"template": "T"}]})"}},
     "component type fail."},
    {"InitialSceneMissing",
     {{"resources/game.config", R"({"initial_scene": "nowhere"})"}},
     "error: scene nowhere is missing"},
    {"TemplateOfSceneRecordMissing",
     {{kScene, R"({"actors": [{"template": "Nowhere"}]})"}},
     "error: template Nowhere is missing"},
    {"TemplateOfTemplateMissing",
     {{"resources/actor_templates/A.template", R"({"template": "Nowhere"})"}},
     "error: template Nowhere is missing"},
    {"InstantiateMissingStopsAtTheCall",
     {{std::string(kTypes) + "Spawner.lua",
       "Spawner = {OnStart = function(self) Debug.Log('before') Actor.Instantiate('Nowhere') "
       "Debug.Log('after') end}"},
      {kScene, OneActor(R"({"1": {"type": "Spawner"}})")}},
     "before\nerror: template Nowhere is missing"},
    // Orderly stops for input the engine cannot use.
    {"TypeFileLeavesNoTable",
     {{std::string(kTypes) + "Empty.lua", "x = 1"}},
     "error: component type Empty is not a table"},
    {"TypeFileLeavesFunction",
     {{std::string(kTypes) + "Fn.lua", "function Fn() end"}},
     "error: component type Fn is not a table"},
    {"ArrayOverride",
     {{kScene, OneActor(R"({"1": {"type": "Mover", "speed": [1]}})")}},
     "error: component 1 in resources/scenes/main.scene sets speed to an array or object, "
     "which components cannot hold\n"},
    {"ObjectOverride",
     {{kScene, OneActor(R"({"1": {"type": "Mover", "speed": {}}})")}},
     "error: component 1 in resources/scenes/main.scene sets speed to an array or object, "
     "which components cannot hold\n"},
    {"ComponentWithoutType",
     {{kScene, OneActor(R"({"1": {"speed": 1}})")}},
     "error: component 1 in resources/scenes/main.scene has no type\n"},
    {"SceneWithoutActors",
     {{kScene, R"({"x": []})"}},
     "error: actors in resources/scenes/main.scene must be an array\n"},
    {"SceneActorsNotArray",
     {{kScene, R"({"actors": {}})"}},
     "error: actors in resources/scenes/main.scene must be an array\n"},
    {"NameNotString",
     {{kScene, R"({"actors": [{"name": 5}]})"}},
     "error: name in resources/scenes/main.scene must be a string\n"},
    {"TemplateNotString",
     {{kScene, R"({"actors": [{"template": 5}]})"}},
     "error: template in resources/scenes/main.scene must be a string\n"},
    {"ComponentsNotObject",
     {{kScene, OneActor("[]")}},
     "error: components in resources/scenes/main.scene must be an object\n"},
    {"ComponentEntryNotObject",
     {{kScene, OneActor(R"({"1": 5})")}},
     "error: component 1 in resources/scenes/main.scene must be an object\n"},
    {"ComponentTypeNotString",
     {{kScene, OneActor(R"({"1": {"type": 5}})")}},
     "error: type of component 1 in resources/scenes/main.scene must be a string\n"},
    {"ActorRecordNotObject",
     {{kScene, R"({"actors": [5]})"}},
     "error: an actor record in resources/scenes/main.scene must be an object\n"},
    {"TemplateFileNotObject",
     {{"resources/actor_templates/T.template", "[]"}},
     "error: an actor record in resources/actor_templates/T.template must be an object\n"},
    {"SubfolderOfTemplates",
     {{"resources/actor_templates/sub/x.template", "{}"}},
     "error: cannot read resources/actor_templates/sub\n"},
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, ScriptingFatal, testing::ValuesIn(kFatalCases),
                         [](const testing::TestParamInfo<FatalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Scripting, MissingSceneStopsAfterTheFrameIsPresented) {
  GameRun run = RunGame(
      "scripting_fatal",
      {.files = {{"resources/component_types/Loader.lua",
                  "Loader = {\n"
                  "  OnStart = function(self) Scene.Load('gone') end,\n"
                  "  OnUpdate = function(self) Debug.Log('update ' .. Application.GetFrame()) end,\n"
                  "  OnDestroy = function(self) Debug.Log('loader destroy') end,\n"
                  "}\n"},
                 {"resources/scenes/main.scene", OneActor(R"({"1": {"type": "Loader"}})")}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The actors still there are released as the process ends, fatal stop included.
  EXPECT_EQ(run.out, "update 0\nerror: scene gone is missingloader destroy\n");
  EXPECT_EQ(run.FrameCount(), 1);
}

namespace {

TEST(ScriptingApplication, OpenURLHandsTheUrlToTheOpenerAsOneArgument) {
  const char* path = std::getenv("PATH");
  // The opener is not waited for: it writes into a pipe that is read after the run.
  GameRun run = RunGame("scripting_open_url",
                        {.env = {{"PATH", std::string("bin:") + (path != nullptr ? path : "")}},
                         .fifos = {"opened.txt"}});
  const std::string opened = ReadFifo(run, "opened.txt");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(opened, "https://example.com/a b?x=1&y=2; touch shell_ran\n");
  EXPECT_FALSE(run.HasFile("shell_ran"));
}

}  // namespace
