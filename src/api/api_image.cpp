#include <array>
#include <cstddef>
#include <string>
#include <string_view>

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

// stack: name. A missing image ends the process inside the call.
int Image_GetSize(lua_State* L) {
  std::string storage;
  const std::string_view name = luab::StringArgument(L, 1, storage);
  luab::Stack<glm::vec2>::Push(L, Image::GetSize(name));  // stack: ..., size
  return 1;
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
      .Function<&Image_GetSize>("GetSize");
}
