#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "base/numbers.h"
#include "render/image_calls.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
// N float arguments from `first` on, read in order so that the first bad one
// is the one reported.
template <size_t N>
std::array<float, N> FloatArguments(lua_State* L, int first) {
  std::array<float, N> values{};
  for (size_t i = 0; i < N; ++i) {
    values[i] = luab::Stack<float>::Get(L, first + static_cast<int>(i));
  }
  return values;
}

// stack: name, x, y
int Image_DrawUI(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const auto v = FloatArguments<2>(L, 2);
  Image::DrawUI(name, v[0], v[1]);
  return 0;
}

// stack: name, x, y, r, g, b, a, sorting order
int Image_DrawUIEx(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const auto v = FloatArguments<7>(L, 2);
  Image::DrawUIEx(name, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  return 0;
}

// stack: name, x, y
int Image_Draw(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const auto v = FloatArguments<2>(L, 2);
  Image::Draw(name, v[0], v[1]);
  return 0;
}

// stack: name, x, y, rotation, scale x, scale y, pivot x, pivot y, r, g, b, a, sorting order
int Image_DrawEx(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const auto v = FloatArguments<12>(L, 2);
  Image::DrawEx(name, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
  return 0;
}

// stack: x, y, width, height, r, g, b, a, sorting order
int Image_DrawRect(lua_State* L) {
  const auto v = FloatArguments<9>(L, 1);
  Image::DrawRect(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return 0;
}

// stack: x, y, width, height, r, g, b, a, sorting order
int Image_DrawRectUI(lua_State* L) {
  const auto v = FloatArguments<9>(L, 1);
  Image::DrawRectUI(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return 0;
}

// stack: x1, y1, x2, y2, r, g, b, a
int Image_DrawLineUI(lua_State* L) {
  const auto v = FloatArguments<8>(L, 1);
  Image::DrawLineUI(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return 0;
}

// A frame argument: a string names a frame, anything else is its number,
// converted as the other numbers and truncated toward zero. `name` views the
// Lua string, alive while the argument stays on the stack.
FrameChoice FrameArgument(lua_State* L, int index) {
  FrameChoice frame;
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    frame.name = std::string_view(text, length);
    frame.by_name = true;
  } else {
    frame.number = TruncateToInt32(luab::Stack<float>::Get(L, index));
  }
  return frame;
}

// stack: name. A missing image ends the process inside the call.
int Image_GetSize(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  luab::Stack<glm::vec2>::Push(L, Image::GetSize(name));  // stack: ..., size
  return 1;
}

// stack: name, frame, x, y. The frame functions read the sheet at the call: a
// missing image or frame ends the process inside it.
int Image_DrawFrame(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const FrameChoice frame = FrameArgument(L, 2);
  const auto v = FloatArguments<2>(L, 3);
  Image::DrawFrame(name, frame, v[0], v[1]);
  return 0;
}

// stack: name, frame, x, y, rotation, scale x, scale y, pivot x, pivot y, r, g, b, a, sorting order
int Image_DrawFrameEx(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const FrameChoice frame = FrameArgument(L, 2);
  const auto v = FloatArguments<12>(L, 3);
  Image::DrawFrameEx(name, frame, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9],
                     v[10], v[11]);
  return 0;
}

// stack: name, frame, x, y
int Image_DrawFrameUI(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const FrameChoice frame = FrameArgument(L, 2);
  const auto v = FloatArguments<2>(L, 3);
  Image::DrawFrameUI(name, frame, v[0], v[1]);
  return 0;
}

// stack: name, frame, x, y, r, g, b, a, sorting order
int Image_DrawFrameUIEx(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const FrameChoice frame = FrameArgument(L, 2);
  const auto v = FloatArguments<7>(L, 3);
  Image::DrawFrameUIEx(name, frame, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
  return 0;
}

// stack: name
int Image_GetFrameCount(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  lua_pushinteger(L, Image::GetFrameCount(name));  // stack: ..., count
  return 1;
}

// stack: name, frame
int Image_GetFrameSize(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  const FrameChoice frame = FrameArgument(L, 2);
  luab::Stack<glm::vec2>::Push(L, Image::GetFrameSize(name, frame));  // stack: ..., size
  return 1;
}

// stack: name, animation, seconds. Seconds stay a double: Application.GetTime
// gives them in full precision.
int Image_GetAnimationFrame(lua_State* L) {
  std::string name_storage, animation_storage;
  const std::string_view name = luab::StringArgument(L, 1, name_storage);
  const std::string_view animation = luab::StringArgument(L, 2, animation_storage);
  int is_number = 0;
  const lua_Number seconds = lua_tonumberx(L, 3, &is_number);
  if (!is_number) {
    throw luab::ArgumentError(3, std::string("number expected, got ") + luab::TypeNameAt(L, 3));
  }
  lua_pushinteger(L, Image::GetAnimationFrame(name, animation, seconds));  // stack: ..., frame
  return 1;
}

// stack: x1, y1, x2, y2, r, g, b, a, sorting order
int Image_DrawLine(lua_State* L) {
  const auto v = FloatArguments<9>(L, 1);
  Image::DrawLine(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
  return 0;
}

// stack: x, y, radius, r, g, b, a, sorting order
int Image_DrawCircle(lua_State* L) {
  const auto v = FloatArguments<8>(L, 1);
  Image::DrawCircle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return 0;
}

// stack: x, y, radius, r, g, b, a, sorting order
int Image_DrawCircleUI(lua_State* L) {
  const auto v = FloatArguments<8>(L, 1);
  Image::DrawCircleUI(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
  return 0;
}
}  // namespace

// Namespace of plain functions; a draw is queued for its frame's pass. Every
// number arrives as a float and the engine truncates what it keeps as an integer.
void RegisterImageApi(lua_State* L) {
  luab::Namespace(L, "Image")
      .Function<&Image_DrawUI>("DrawUI")
      .Function<&Image_DrawUIEx>("DrawUIEx")
      .Function<&Image_Draw>("Draw")
      .Function<&Image_DrawEx>("DrawEx")
      .Function<&Image::DrawPixel>("DrawPixel")
      .Function<&Image_DrawRect>("DrawRect")
      .Function<&Image_DrawRectUI>("DrawRectUI")
      .Function<&Image_DrawLineUI>("DrawLineUI")
      .Function<&Image_GetSize>("GetSize")
      .Function<&Image_DrawFrame>("DrawFrame")
      .Function<&Image_DrawFrameEx>("DrawFrameEx")
      .Function<&Image_DrawFrameUI>("DrawFrameUI")
      .Function<&Image_DrawFrameUIEx>("DrawFrameUIEx")
      .Function<&Image_GetFrameCount>("GetFrameCount")
      .Function<&Image_GetFrameSize>("GetFrameSize")
      .Function<&Image_GetAnimationFrame>("GetAnimationFrame")
      .Function<&Image_DrawLine>("DrawLine")
      .Function<&Image_DrawCircle>("DrawCircle")
      .Function<&Image_DrawCircleUI>("DrawCircleUI");
}
