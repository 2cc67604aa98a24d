/*
 * Tests ParseCommandLine, ChooseRandomSeed and ReadEnvironment through tables of cases. Each parse
 * row feeds an argument list to the parser and compares the resulting CommandLine fields. Every
 * malformed list must come back as Action::Misuse with a nonempty problem. The environment tests
 * set AUTOGRADER or TROUPE_DEBUG with setenv or unsetenv, parse, and only then call
 * ReadEnvironment. This order matters because the variables are read into a command that has
 * already been parsed. Each of those tests unsets its variable at the end, so later tests in the
 * same process start with it unset.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/command_line.h"

namespace {
using Action = CommandLine::Action;

// One row of the parse table: the arguments, then the fields expected afterwards. The rows show
// frames coming back sorted with duplicates dropped: "120,10,60,10" becomes {10, 60, 120}.
struct ParseCase {
  std::vector<std::string> args;
  Action action;
  std::string game_dir;
  std::string record_path;
  bool update;
  std::vector<int32_t> frames;
};

TEST(CommandLine, ParsesArgumentsAndOptions) {
  // The rows also show that options may come in any order ("--update" before "--check", "-o"
  // before the folder). They also show that "--record=path" and "--frames=list" parse like their
  // two-word forms.
  const ParseCase cases[] = {
      {{}, Action::Run, "", "", false, {}},
      {{"games/pong"}, Action::Run, "games/pong", "", false, {}},
      {{"games/pong", "--record", "play.txt"}, Action::Run, "games/pong", "play.txt", false, {}},
      {{"--record=play.txt"}, Action::Run, "", "play.txt", false, {}},
      {{"--check"}, Action::Check, "", "", false, {}},
      {{"--check", "demo", "--update"}, Action::Check, "demo", "", true, {}},
      {{"--update", "--check", "demo", "--frames", "120,10,60,10"}, Action::Check, "demo", "", true,
       {10, 60, 120}},
      {{"--check", "--update", "--frames=0"}, Action::Check, "", "", true, {0}},
      // Help and version win over what follows them, even a bad option.
      {{"demo", "--help", "--bogus"}, Action::Help, "", "", false, {}},
      {{"-h"}, Action::Help, "", "", false, {}},
      {{"--version", "x", "y"}, Action::Version, "", "", false, {}},
      {{"--pack", "demo"}, Action::Pack, "demo", "", false, {}},
      {{"-o", "out.troupe", "demo", "--pack"}, Action::Pack, "demo", "", false, {}},
      {{"--web", "demo", "-o", "site"}, Action::Web, "demo", "", false, {}},
  };
  for (const ParseCase& c : cases) {
    // Printing the argument list makes a failing row name itself. The problem text is streamed
    // only with the action check, where a refused line would show up.
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const CommandLine command = ParseCommandLine(c.args);
    EXPECT_EQ(command.action, c.action) << command.problem;
    EXPECT_EQ(command.game_dir, c.game_dir);
    EXPECT_EQ(command.record_path, c.record_path);
    EXPECT_EQ(command.update, c.update);
    EXPECT_EQ(command.frames, c.frames);
  }
  // The output path is checked once here, since only the pack and web rows use "-o".
  EXPECT_EQ(ParseCommandLine({"--pack", "demo", "-o", "a.troupe"}).output, "a.troupe");
}

TEST(CommandLine, RefusesMalformedCommandLines) {
  // Each of these lists must be refused. They cover unknown options, a second folder, and options
  // with a missing or empty value. They also cover a value on a flag ("--check=yes", "--debug=1")
  // and "--update" or "--frames" without "--check". Frames must be plain non-negative decimals
  // that fit int32, so 2147483648 is one too many. The last rows mix options with an action they
  // don't belong to, or give two actions together.
  const std::vector<std::string> cases[] = {
      {"--bogus"},
      {"-x"},
      {"one", "two"},
      {"--record"},
      {"--record="},
      {"--check=yes"},
      {"--debug=1"},
      {"--update"},
      {"--check", "--frames", "1,2"},
      {"--frames", "1", "--check", "--update", "--frames"},
      {"--check", "--update", "--frames", ""},
      {"--check", "--update", "--frames", "1,,2"},
      {"--check", "--update", "--frames", "-1"},
      {"--check", "--update", "--frames", "+1"},
      {"--check", "--update", "--frames", "1.5"},
      {"--check", "--update", "--frames", "2147483648"},
      {"--check", "--record", "play.txt"},
      {"--pack"},
      {"--pack", "demo", "--check"},
      {"--pack", "demo", "--record", "x"},
      {"--pack", "demo", "-o"},
      {"--pack", "demo", "-o", ""},
      {"demo", "-o", "x.troupe"},
      {"--web", "demo"},
      {"--web", "-o", "site"},
      {"--web", "demo", "-o", "site", "--pack"},
      {"--fuse", "demo", "-o", "site", "--web"},
      {"--web", "demo", "-o", "site", "--check"},
      {"--web", "demo", "-o", "site", "--lint"},
  };
  // The problem must be nonempty as well as the action being Misuse, so every refusal carries a
  // reason.
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const CommandLine command = ParseCommandLine(args);
    EXPECT_EQ(command.action, Action::Misuse);
    EXPECT_FALSE(command.problem.empty());
  }
}

// With neither harness, replay nor recording there is no seed; any one of the three gives
// kDefaultRandomSeed. A seed set on the command wins in every row, even -7 with harness and replay
// both on.
TEST(CommandLine, SeedComesFromTheVariableElseFixedForHarnessRunsRecordingsAndReplays) {
  CommandLine plain;
  CommandLine recording;
  recording.record_path = "play.txt";
  CommandLine seeded;
  seeded.seed = -7;
  // Holds a reference to one of the three commands above, which outlive the array.
  struct Case {
    const CommandLine& command;
    bool harness, replaying;
    std::optional<int64_t> seed;
  };
  const Case cases[] = {
      {plain, false, false, std::nullopt},     {plain, true, false, kDefaultRandomSeed},
      {plain, false, true, kDefaultRandomSeed}, {recording, false, false, kDefaultRandomSeed},
      {seeded, false, false, -7},              {seeded, true, true, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "harness " << c.harness << ", replaying " << c.replaying
                                    << ", recording " << !c.command.record_path.empty());
    EXPECT_EQ(ChooseRandomSeed(c.command, c.harness, c.replaying), c.seed);
  }
}
// Harness mode is AUTOGRADER being set at all, whatever it holds, even nothing.
TEST(CommandLine, HarnessModeIsAutograderSetToAnything) {
  struct Case {
    const char* value;  // null: unset
    bool harness;
  };
  // "" and "0" both count as set, since the test is whether the variable exists at all, not what
  // it holds.
  const Case cases[] = {{nullptr, false}, {"", true}, {"1", true}, {"0", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value == nullptr ? "unset" : c.value);
    if (c.value == nullptr) {
      unsetenv("AUTOGRADER");
    } else {
      setenv("AUTOGRADER", c.value, 1);
    }
    // Parsing alone must leave harness off; only ReadEnvironment, called after it, fills it in
    // from the variable.
    CommandLine command = ParseCommandLine({});
    ReadEnvironment(command);
    EXPECT_EQ(command.harness, c.harness);
  }
  // Leaves AUTOGRADER unset so no later test in this process runs in harness mode.
  unsetenv("AUTOGRADER");
}

// The overlay is on with --debug, or with TROUPE_DEBUG holding exactly 1.
TEST(CommandLine, DebugOverlayFromOptionOrVariable) {
  struct Case {
    std::vector<std::string> args;
    const char* value;  // TROUPE_DEBUG; null: unset
    bool debug;
  };
  // Only the exact text "1" turns the overlay on, so "0" and "yes" leave it off. "--debug" turns
  // it on whatever the variable holds, even "0" or "".
  const Case cases[] = {{{}, nullptr, false},       {{"--debug"}, nullptr, true},
                        {{}, "1", true},            {{}, "0", false},
                        {{}, "yes", false},         {{"--debug"}, "0", true},
                        {{"demo", "--debug"}, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + (c.value == nullptr ? " unset" : c.value));
    if (c.value == nullptr) {
      unsetenv("TROUPE_DEBUG");
    } else {
      setenv("TROUPE_DEBUG", c.value, 1);
    }
    CommandLine command = ParseCommandLine(c.args);
    ReadEnvironment(command);
    // Run is expected in every row, so "--debug" must parse as an accepted flag, including after a
    // folder.
    EXPECT_EQ(command.action, Action::Run) << command.problem;
    EXPECT_EQ(command.debug, c.debug);
  }
  // Leaves TROUPE_DEBUG unset so later tests in this process don't start with the overlay on.
  unsetenv("TROUPE_DEBUG");
}
}  // namespace
