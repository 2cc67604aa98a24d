#pragma once
#include "scripting/lua_binding.h"

// Pushes a new table holding the values at keys 1, 2, ...; `push_one` pushes
// one item's value.
template <class List, class PushOne>
int PushSequence(lua_State* L, const List& list, PushOne push_one) {
  lua_createtable(L, static_cast<int>(list.size()), 0);  // stack: table
  lua_Integer index = 1;
  for (const auto& item : list) {
    push_one(item);               // stack: table, value
    lua_rawseti(L, -2, index++);  // stack: table
  }
  return 1;
}
