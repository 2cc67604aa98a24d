/*
 * Sets a block of text in lines and draws or measures it. LayOut breaks the content with
 * BreakLines into one shared line list, measuring pieces through Text::Measure, and DrawEx and
 * MeasureEx each refill that list before reading it. DrawEx queues one Text::Draw per non-empty
 * line, stepping down by the font's line skip and shifting by the alignment. MeasureEx takes the
 * widest line's width and stacks the line skips.
 */
#include "render/text_layout.h"

#include <algorithm>

#include <SDL2/SDL_ttf.h>

#include "base/numbers.h"
#include "render/text_draw.h"

namespace {
// The lines of the block being set, kept across calls.
struct TextLayoutState {
  // Reused by every call so its storage is kept; a result holds only until the next LayOut.
  std::vector<TextLine> lines;
};
TextLayoutState layout;

// Lays `content` out in `layout.lines` with the font at `size` points.
void LayOut(std::string_view content, std::string_view font_name, int size, float wrap_width) {
  const auto measure = [&](std::string_view text) {
    return TruncateToInt32(Text::Measure(text, font_name, static_cast<float>(size)).x);
  };
  BreakLines(content, TruncateToInt32(wrap_width), measure, layout.lines);
}
}  // namespace

// An unknown name returns false and leaves `align` as it was.
bool ParseTextAlign(std::string_view name, TextAlign& align) {
  if (name == "left") {
    align = TextAlign::kLeft;
  } else if (name == "center") {
    align = TextAlign::kCenter;
  } else if (name == "right") {
    align = TextAlign::kRight;
  } else {
    return false;
  }
  return true;
}

namespace Text {
void DrawEx(std::string_view content, float x, float y, std::string_view font_name,
            float font_size, float r, float g, float b, float a, TextAlign align,
            float wrap_width) {
  const int size = TruncateToInt32(font_size);
  TTF_Font* font = GetFont(font_name, size);  // a missing font ends the run here
  LayOut(content, font_name, size, wrap_width);
  // A font that does not open draws nothing, so a zero spacing changes nothing visible.
  const float spacing = font != nullptr ? static_cast<float>(TTF_FontLineSkip(font)) : 0.0f;
  const float left = static_cast<float>(TruncateToInt32(x));
  const float top = static_cast<float>(TruncateToInt32(y));
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    // An empty line still advances i, so it keeps its vertical space.
    if (line.length == 0) continue;
    float offset = 0.0f;
    if (align == TextAlign::kCenter) offset = static_cast<float>(line.width / 2);
    if (align == TextAlign::kRight) offset = static_cast<float>(line.width);
    Draw(content.substr(line.offset, line.length), left - offset,
         top + static_cast<float>(i) * spacing, font_name, static_cast<float>(size), r, g, b, a);
  }
}

glm::vec2 MeasureEx(std::string_view content, std::string_view font_name, float font_size,
                    float wrap_width) {
  const int size = TruncateToInt32(font_size);
  TTF_Font* font = GetFont(font_name, size);  // a missing font ends the run here
  LayOut(content, font_name, size, wrap_width);
  const TextLine* widest = nullptr;
  for (const TextLine& line : layout.lines) {
    if (widest == nullptr || line.width > widest->width) widest = &line;
  }
  if (font == nullptr || widest == nullptr || widest->width <= 0) return glm::vec2(0.0f, 0.0f);
  // The last line is as tall as Text::Measure says a line is.
  const float line_height =
      Measure(content.substr(widest->offset, widest->length), font_name, static_cast<float>(size)).y;
  const float lines = static_cast<float>(layout.lines.size());
  return glm::vec2(static_cast<float>(widest->width),
                   (lines - 1.0f) * static_cast<float>(TTF_FontLineSkip(font)) + line_height);
}
}  // namespace Text
