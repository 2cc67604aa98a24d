#include <string>
#include <string_view>

#include "render/text_draw.h"
#include "render/text_layout.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
float FloatArgument(lua_State* L, int index) { return luab::Stack<float>::Get(L, index); }

// The arguments Text.Draw and Text.DrawEx share, read in order from index 1:
// content, x, y, font name, font size, r, g, b, a. Read in order, the first
// bad one is the one reported.
struct TextDrawArguments {
  // Members are set in declaration order, which is therefore the arguments' order.
  std::string content_storage, font_storage;
  std::string_view content;
  float x = 0, y = 0;
  std::string_view font_name;
  float font_size = 0, r = 0, g = 0, b = 0, a = 0;

  explicit TextDrawArguments(lua_State* L)
      : content(luab::StringArgument(L, 1, content_storage)),
        x(FloatArgument(L, 2)),
        y(FloatArgument(L, 3)),
        font_name(luab::StringArgument(L, 4, font_storage)),
        font_size(FloatArgument(L, 5)),
        r(FloatArgument(L, 6)),
        g(FloatArgument(L, 7)),
        b(FloatArgument(L, 8)),
        a(FloatArgument(L, 9)) {}
};

// A missing font ends the process inside the call.
int Text_Draw(lua_State* L) {
  const TextDrawArguments text(L);
  Text::Draw(text.content, text.x, text.y, text.font_name, text.font_size, text.r, text.g, text.b, text.a);
  return 0;
}

// stack: content, font name, font size. Pushes the size as a vec2 in pixels.
int Text_Measure(lua_State* L) {
  std::string content_storage, font_storage;
  const std::string_view content = luab::StringArgument(L, 1, content_storage);
  const std::string_view font_name = luab::StringArgument(L, 2, font_storage);
  const float font_size = FloatArgument(L, 3);
  luab::Stack<glm::vec2>::Push(L, Text::Measure(content, font_name, font_size));  // stack: ..., size
  return 1;
}

// stack: content, x, y, font name, font size, r, g, b, a, align, wrap width.
// Read in order as for Text_Draw; an align that is no alignment is the
// script's mistake.
int Text_DrawEx(lua_State* L) {
  const TextDrawArguments text(L);
  std::string align_storage;
  TextAlign align = TextAlign::kLeft;
  if (!ParseTextAlign(luab::StringArgument(L, 10, align_storage), align)) {
    throw luab::ArgumentError(10, "align must be \"left\", \"center\" or \"right\"");
  }
  const float wrap_width = FloatArgument(L, 11);
  Text::DrawEx(text.content, text.x, text.y, text.font_name, text.font_size, text.r, text.g, text.b, text.a,
               align, wrap_width);
  return 0;
}

// stack: content, font name, font size, wrap width. Pushes the block's size
// as a vec2 in pixels.
int Text_MeasureEx(lua_State* L) {
  std::string content_storage, font_storage;
  const std::string_view content = luab::StringArgument(L, 1, content_storage);
  const std::string_view font_name = luab::StringArgument(L, 2, font_storage);
  const float font_size = FloatArgument(L, 3);
  const float wrap_width = FloatArgument(L, 4);
  luab::Stack<glm::vec2>::Push(L, Text::MeasureEx(content, font_name, font_size, wrap_width));  // stack: ..., size
  return 1;
}
}  // namespace

// Namespace of plain functions; a draw is queued for the frame's text pass and
// fonts are named by their file's stem.
void RegisterTextApi(lua_State* L) {
  luab::Namespace(L, "Text")
      .Function<&Text_Draw>("Draw")
      .Function<&Text_Measure>("Measure")
      .Function<&Text_DrawEx>("DrawEx")
      .Function<&Text_MeasureEx>("MeasureEx");
}
