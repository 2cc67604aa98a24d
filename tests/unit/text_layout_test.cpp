#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "render/text_layout.h"

namespace {
// Every byte 10 pixels wide, so widths read as lengths.
int TenPerByte(std::string_view text) { return static_cast<int>(text.size()) * 10; }

struct BreakCase {
  const char* content;
  int wrap_width;
  std::vector<std::string> lines;
};

TEST(TextLayout, LinesBreakAtLineBreaksAndAtSpacesWithinTheWidth) {
  const BreakCase cases[] = {
      {"", 0, {""}},
      {"one line", 0, {"one line"}},
      {"one line", 1000, {"one line"}},
      {"a\nb\n", 0, {"a", "b", ""}},
      {"a\n\nb", 0, {"a", "", "b"}},
      // 70 pixels: "aaa bbb" fits exactly, one more word does not.
      {"aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 69, {"aaa", "bbb", "ccc"}},
      // A word wider than the width gets a line of its own.
      {"a verylongword b", 30, {"a", "verylongword", "b"}},
      {"verylongword", 30, {"verylongword"}},
      // Line breaks still break within a wrapped block.
      {"aaa bbb\nccc ddd eee", 70, {"aaa bbb", "ccc ddd", "eee"}},
      // Without a width, spaces never break.
      {"aaa bbb ccc", 0, {"aaa bbb ccc"}},
      {"aaa bbb ccc", -5, {"aaa bbb ccc"}},
  };
  std::vector<TextLine> lines;
  for (const BreakCase& c : cases) {
    const std::string_view content(c.content);
    BreakLines(content, c.wrap_width, TenPerByte, lines);
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
      texts.emplace_back(content.substr(line.offset, line.length));
      EXPECT_EQ(line.width, TenPerByte(texts.back())) << c.content;
    }
    EXPECT_EQ(texts, c.lines) << '"' << c.content << "\" within " << c.wrap_width;
  }
}

TEST(TextLayout, AlignNames) {
  TextAlign align = TextAlign::kLeft;
  EXPECT_TRUE(ParseTextAlign("center", align));
  EXPECT_EQ(align, TextAlign::kCenter);
  EXPECT_TRUE(ParseTextAlign("right", align));
  EXPECT_EQ(align, TextAlign::kRight);
  EXPECT_TRUE(ParseTextAlign("left", align));
  EXPECT_EQ(align, TextAlign::kLeft);
  for (const char* name : {"", "Left", "centre", "middle"}) EXPECT_FALSE(ParseTextAlign(name, align)) << name;
}
}  // namespace
