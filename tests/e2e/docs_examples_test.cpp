// Every example of the API reference runs as written: each ```lua block that is
// followed by a ```text block is the body of OnStart of the one component of the
// one actor of a small game, which quits at the end of its first frame; what the
// run prints must equal the text block exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"

namespace fs = std::filesystem;

namespace {
struct Example {
  std::string heading;  // the entry it belongs to
  int line = 0;         // line of its ```lua fence
  std::string code;
  std::string output;
};

struct Page {
  std::string file;  // file name within docs/api
  std::vector<Example> examples;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Reads the fenced block whose opening fence is lines[at]; returns its text (each
// line with its line break) and leaves `at` on the closing fence.
std::string ReadBlock(const std::vector<std::string>& lines, size_t& at) {
  std::string text;
  for (++at; at < lines.size() && lines[at] != "```"; ++at) text += lines[at] + "\n";
  return text;
}

Page ParsePage(const fs::path& path) {
  Page page{path.filename().string(), {}};
  const std::vector<std::string> lines = Lines(Slurp(path));
  std::string heading;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("#", 0) == 0) {
      heading = lines[i].substr(lines[i].find_first_not_of("# "));
      continue;
    }
    if (lines[i] != "```lua") continue;
    Example example{heading, static_cast<int>(i) + 1, ReadBlock(lines, i), ""};
    size_t next = i + 1;
    while (next < lines.size() && lines[next].empty()) ++next;
    if (next < lines.size() && lines[next] == "```text") {
      i = next;
      example.output = ReadBlock(lines, i);
      page.examples.push_back(example);
    }
  }
  return page;
}

std::vector<std::string> PageFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(fs::path(TROUPE_DOCS_DIR) / "api")) {
    if (entry.path().extension() == ".md") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string TestName(const testing::TestParamInfo<std::string>& info) {
  std::string name = info.param.substr(0, info.param.size() - 3);
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// The example's code starts on line 1 of the component type file, so that the
// positions in error messages match the lines of the block.
std::string ComponentFile(const std::string& code) {
  return "Example = {} function Example:OnStart() " + code + "end\n";
}

class DocsExamples : public testing::TestWithParam<std::string> {};

TEST_P(DocsExamples, PrintWhatTheManualSays) {
  const Page page = ParsePage(fs::path(TROUPE_DOCS_DIR) / "api" / GetParam());
  const std::string font =
      Slurp(fs::path(TROUPE_EXAMPLES_DIR) / "demo/resources/fonts/DejaVuSans.ttf");
  ASSERT_FALSE(font.empty());
  for (const Example& example : page.examples) {
    GameRunOptions options;
    options.replay = "0;256\n";  // quit: the first frame is the last
    options.files["resources/fonts/DejaVuSans.ttf"] = font;
    options.files["resources/component_types/Example.lua"] = ComponentFile(example.code);
    GameRun run = RunGame("docs_examples", options);
    const std::string where = "docs/api/" + page.file + ":" + std::to_string(example.line) +
                              ", entry \"" + example.heading + "\"";
    EXPECT_EQ(run.exit_code, 0) << where << "\n" << run.err;
    EXPECT_EQ(run.out, example.output) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(ApiReference, DocsExamples, testing::ValuesIn(PageFiles()), TestName);

// A typo in a fence would silently drop an example: on the reference's pages every
// ```lua block is an example, with its ```text block after it.
TEST(DocsExamplesParser, EveryLuaBlockHasItsOutput) {
  for (const std::string& file : PageFiles()) {
    const fs::path path = fs::path(TROUPE_DOCS_DIR) / "api" / file;
    const std::vector<std::string> lines = Lines(Slurp(path));
    const auto blocks = static_cast<size_t>(std::count(lines.begin(), lines.end(), "```lua"));
    EXPECT_EQ(ParsePage(path).examples.size(), blocks)
        << "docs/api/" << file << ": a ```lua block without a ```text block after it";
  }
}

// Getting started, followed to the letter: the files its steps 1 to 4 write, the
// image it copies and the replay file of "Check it without a window" make a game
// whose sprite moves 150 pixels to the right.
TEST(DocsGettingStarted, TheFirstGameRunsAsDescribed) {
  const std::vector<std::string> lines =
      Lines(Slurp(fs::path(TROUPE_DOCS_DIR) / "getting-started.md"));
  GameRunOptions options;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    // A file is announced as "`resources/...`:" on the line before its block.
    const std::string& line = lines[i];
    if (line.size() > 3 && line.rfind("`resources/", 0) == 0 && line.substr(line.size() - 2) == "`:" &&
        lines[i + 1].rfind("```", 0) == 0) {
      size_t at = i + 1;
      options.files[line.substr(1, line.size() - 3)] = ReadBlock(lines, at);
    }
    if (line.find("Write `sdl_user_input.txt`") != std::string::npos) {
      size_t at = i;
      while (lines[at] != "```") ++at;
      options.replay = ReadBlock(lines, at);
    }
  }
  ASSERT_EQ(options.files.size(), 3u);
  ASSERT_FALSE(options.replay.empty());
  options.files["resources/images/player.png"] =
      Slurp(fs::path(TROUPE_EXAMPLES_DIR) / "demo/resources/images/player.png");
  options.env["RENDERLOGGER"] = "1";
  GameRun run = RunGame("getting_started_empty", options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "hello from player\n");
  EXPECT_EQ(run.FrameCount(), 41);
  // A 40 x 40 image: its left edge at 300 + 100 x (the world x) pixels.
  const std::string log = run.ReadFile("render_logger.txt");
  EXPECT_NE(log.find("\n0:-1: dstrect 305 160 40 40 "), std::string::npos) << log;
  EXPECT_NE(log.find("\n40:-1: dstrect 450 160 40 40 "), std::string::npos) << log;
}
}  // namespace
