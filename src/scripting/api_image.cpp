#include "render/image_draw.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

// Namespace of plain functions; every number arrives as a float and the engine
// truncates what it keeps as an integer.
void RegisterImageApi(lua_State* L) {
  luab::Namespace(L, "Image")
      .Function<&Image::DrawUI>("DrawUI")
      .Function<&Image::DrawUIEx>("DrawUIEx")
      .Function<&Image::Draw>("Draw")
      .Function<&Image::DrawEx>("DrawEx")
      .Function<&Image::DrawPixel>("DrawPixel");
}
