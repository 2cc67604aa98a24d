#include "scripting/type_fields.h"

#include <algorithm>
#include <cctype>

#include "base/closest_names.h"
#include "scripting/lifecycle.h"
#include "scripting/lua_binding.h"

namespace {
constexpr const char* kComponentFields[] = {"key", "type", "enabled", "actor"};
// How many __index tables are followed; a longer chain is a loop or a joke.
constexpr int kInheritanceDepth = 8;
// A function this close to a callback's name (case aside) was meant to be it.
constexpr size_t kCallbackEdits = 2;

void AddStringKeys(lua_State* L, int index, std::set<std::string>& keys) {
  index = lua_absindex(L, index);
  lua_pushnil(L);                    // stack: nil
  while (lua_next(L, index) != 0) {  // stack: key, value
    if (lua_type(L, -2) == LUA_TSTRING) keys.emplace(lua_tostring(L, -2));
    lua_pop(L, 1);                   // stack: key
  }
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// Every NAME of "self.NAME" in the text (not "myself.NAME").
void AddSelfFields(std::string_view source, std::set<std::string>& fields) {
  constexpr std::string_view kSelf = "self.";
  for (size_t at = source.find(kSelf); at != std::string_view::npos;
       at = source.find(kSelf, at + 1)) {
    if (at > 0 && IsNameChar(source[at - 1])) continue;
    size_t end = at + kSelf.size();
    if (end >= source.size() || !IsNameStart(source[end])) continue;
    const size_t begin = end;
    while (end < source.size() && IsNameChar(source[end])) ++end;
    fields.emplace(source.substr(begin, end - begin));
  }
}
}  // namespace

bool IsComponentField(std::string_view name) {
  return std::find(std::begin(kComponentFields), std::end(kComponentFields), name) !=
         std::end(kComponentFields);
}

std::set<std::string> LuaTypeFields(lua_State* L, int index, std::string_view source) {
  std::set<std::string> fields;
  lua_pushvalue(L, index);  // stack: t
  for (int depth = 0; depth < kInheritanceDepth && lua_type(L, -1) == LUA_TTABLE; ++depth) {
    AddStringKeys(L, -1, fields);
    // The next table read through; raw reads only, so no script runs here.
    if (!lua_getmetatable(L, -1)) break;  // stack: t, mt
    lua_pushliteral(L, "__index");         // stack: t, mt, "__index"
    lua_rawget(L, -2);                     // stack: t, mt, next
    lua_remove(L, -2);                     // stack: t, next
    lua_remove(L, -2);                     // stack: next
  }
  lua_pop(L, 1);  // stack: (as before)
  AddSelfFields(source, fields);
  return fields;
}

std::set<std::string> NativeTypeFields(lua_State* L, const char* class_name) {
  std::set<std::string> fields;
  if (luaL_getmetatable(L, class_name) == LUA_TTABLE) {  // stack: mt
    if (lua_getfield(L, -1, "setters") == LUA_TTABLE) {  // stack: mt, setters
      AddStringKeys(L, -1, fields);
    }
    lua_pop(L, 1);  // stack: mt
  }
  lua_pop(L, 1);  // stack: (as before)
  return fields;
}

std::vector<std::pair<std::string, std::string>> MisspeltCallbacks(lua_State* L, int index) {
  std::vector<std::pair<std::string, std::string>> found;
  index = lua_absindex(L, index);
  lua_pushnil(L);                    // stack: nil
  while (lua_next(L, index) != 0) {  // stack: key, value
    if (lua_type(L, -2) == LUA_TSTRING && lua_type(L, -1) == LUA_TFUNCTION) {
      const std::string name = lua_tostring(L, -2);
      const char* meant = nullptr;
      size_t closest = kCallbackEdits + 1;
      for (const char* callback : kLifecycleFunctionNames) {
        if (name == callback) {
          meant = nullptr;
          break;
        }
        const size_t distance = NameDistance(name, callback);
        if (distance < closest) {
          closest = distance;
          meant = callback;
        }
      }
      if (meant != nullptr) found.emplace_back(name, meant);
    }
    lua_pop(L, 1);  // stack: key
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string UnknownFieldNote(const std::string& type_name, const std::set<std::string>& fields,
                             const std::string& name) {
  if (IsComponentField(name) || fields.contains(name)) return "";
  std::string note = type_name + " has no field \"" + name + "\"";
  const std::vector<std::string> close =
      ClosestNames(name, std::vector<std::string>(fields.begin(), fields.end()), 1);
  if (!close.empty()) note += "; did you mean \"" + close.front() + "\"?";
  return note;
}
