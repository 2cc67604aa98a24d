#pragma once
// Text set as a block: lines broken at line breaks and, within a width, at
// spaces, each aligned about a point. Every line is drawn and measured as
// Text.Draw and Text.Measure draw and measure one text (text_draw.h).
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

enum class TextAlign { kLeft, kCenter, kRight };

// "left", "center" or "right"; false for any other name.
bool ParseTextAlign(std::string_view name, TextAlign& align);

// One line of a block: a part of the content, and its width in pixels.
struct TextLine {
  size_t offset = 0;
  size_t length = 0;
  int width = 0;
};

// Breaks `content` into `lines`: at every '\n' and, when `wrap_width` > 0, at
// spaces, so that no line is wider than `wrap_width` pixels unless it is one
// word (a word wider than that gets a line of its own). The space a line
// breaks at belongs to no line. `measure(text)` gives a text's width in pixels.
template <class Measure>
void BreakLines(std::string_view content, int wrap_width, Measure measure,
                std::vector<TextLine>& lines) {
  lines.clear();
  const auto width_of = [&](size_t from, size_t to) {
    return measure(content.substr(from, to - from));
  };
  size_t start = 0;
  while (true) {
    size_t end = content.find('\n', start);
    if (end == std::string_view::npos) end = content.size();
    if (wrap_width <= 0) {
      lines.push_back(TextLine{start, end - start, width_of(start, end)});
    } else {
      // Greedy: each word joins the line while the line still fits.
      TextLine line{start, 0, 0};
      bool has_word = false;
      size_t word = start;
      while (true) {
        size_t space = content.find(' ', word);
        if (space == std::string_view::npos || space > end) space = end;
        const int joined = width_of(line.offset, space);
        if (!has_word || joined <= wrap_width) {
          line.length = space - line.offset;
          line.width = joined;
          has_word = true;
        } else {
          lines.push_back(line);
          line = TextLine{word, space - word, width_of(word, space)};
        }
        if (space >= end) break;
        word = space + 1;
      }
      lines.push_back(line);
    }
    if (end >= content.size()) break;
    start = end + 1;
  }
}

namespace Text {
// As Text::Draw for each line of the block (window pixels, numbers truncated
// alike): line i at y + i x the font's line spacing; aligned about x: its
// left end at x, its middle at x (x minus half its width, truncated), or its
// right end at x. Empty lines draw nothing but take their place.
void DrawEx(std::string_view content, float x, float y, std::string_view font_name,
            float font_size, float r, float g, float b, float a, TextAlign align,
            float wrap_width);
// Pixels: the widest line's width, and the block's height (the line spacing
// between lines, the font's height for the last); (0, 0) when no line shows
// anything. A single line measures as Text::Measure measures it.
glm::vec2 MeasureEx(std::string_view content, std::string_view font_name, float font_size,
                    float wrap_width);
}  // namespace Text
