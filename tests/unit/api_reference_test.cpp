// The API reference (docs/api/*.md) names exactly what the engine registers:
// every function, method, property, constructor and operator that scripts can
// reach has an entry, and every entry names something that exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <lua.hpp>

#include "api/api.h"

namespace fs = std::filesystem;

namespace {
// Operators are written in the reference as the expression scripts write.
const std::map<std::string, std::string> kOperators = {
    {"+", "__add"}, {"-", "__sub"}, {"*", "__mul"},  {"/", "__div"},   {"%", "__mod"},
    {"==", "__eq"}, {"<", "__lt"},  {"<=", "__le"},  {"..", "__concat"}, {"#", "__len"},
};
// Metatable fields every class has; they are how the binding works, not API.
const std::set<std::string> kBindingFields = {"__index", "__newindex", "__gc", "__name",
                                              "methods", "getters",    "setters"};

std::vector<std::string> KeysOf(lua_State* L, int index) {
  std::vector<std::string> keys;
  index = lua_absindex(L, index);
  lua_pushnil(L);                        // stack: nil
  while (lua_next(L, index) != 0) {      // stack: key, value
    if (lua_type(L, -2) == LUA_TSTRING) keys.emplace_back(lua_tostring(L, -2));
    lua_pop(L, 1);                       // stack: key
  }
  return keys;
}

std::set<std::string> GlobalNames(lua_State* L) {
  lua_pushglobaltable(L);  // stack: _G
  std::vector<std::string> keys = KeysOf(L, -1);
  lua_pop(L, 1);
  return {keys.begin(), keys.end()};
}

// Entries in the reference's spelling: "Debug.Log", "Actor:GetName", "Vector2.x",
// "Vector2()" for a constructor, "Vector2 +" for an operator.
std::set<std::string> RegisteredEntries() {
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  const std::set<std::string> standard = GlobalNames(L);
  RegisterScriptingApi(L);
  std::set<std::string> entries;
  for (const std::string& name : GlobalNames(L)) {
    if (standard.count(name) != 0) continue;
    // The global table: its functions sit in its metatable's __index; a class
    // callable as a constructor has __call there.
    lua_getglobal(L, name.c_str());  // stack: global
    if (lua_getmetatable(L, -1)) {   // stack: global, mt
      if (lua_getfield(L, -1, "__index") == LUA_TTABLE) {  // stack: global, mt, functions
        for (const std::string& key : KeysOf(L, -1)) entries.insert(name + "." + key);
      }
      lua_pop(L, 1);  // stack: global, mt
      if (lua_getfield(L, -1, "__call") != LUA_TNIL) entries.insert(name + "()");
      lua_pop(L, 2);  // stack: global
    }
    lua_pop(L, 1);  // stack: (empty)
    // A class: its instances' metatable, in the registry under its name.
    if (luaL_getmetatable(L, name.c_str()) == LUA_TTABLE) {  // stack: mt
      for (const auto& [table, separator] : {std::pair{"methods", ":"}, {"getters", "."}}) {
        lua_getfield(L, -1, table);  // stack: mt, table
        for (const std::string& key : KeysOf(L, -1)) entries.insert(name + separator + key);
        lua_pop(L, 1);  // stack: mt
      }
      for (const std::string& key : KeysOf(L, -1)) {
        if (kBindingFields.count(key) != 0) continue;
        std::string entry = name + " " + key;
        for (const auto& [symbol, metamethod] : kOperators) {
          if (metamethod == key) entry = name + " " + symbol;
        }
        entries.insert(entry);
      }
    }
    lua_pop(L, 1);  // stack: (empty)
  }
  lua_close(L);
  return entries;
}

struct DocumentedEntry {
  std::string where;  // page and line, for messages
};

// Reads the headings "### `...`" of every page of the reference.
std::map<std::string, DocumentedEntry> DocumentedEntries(std::vector<std::string>& unreadable) {
  std::map<std::string, DocumentedEntry> entries;
  for (const auto& file : fs::directory_iterator(fs::path(TROUPE_DOCS_DIR) / "api")) {
    if (file.path().extension() != ".md") continue;
    std::ifstream in(file.path());
    int number = 0;
    for (std::string line; std::getline(in, line);) {
      ++number;
      if (line.rfind("### `", 0) != 0) continue;
      const std::string where = "docs/api/" + file.path().filename().string() + ":" +
                                std::to_string(number);
      const size_t close = line.find('`', 5);
      if (close == std::string::npos) {
        unreadable.push_back(where + ": " + line);
        continue;
      }
      const std::string code = line.substr(5, close - 5);
      std::string entry;
      const size_t paren = code.find('(');
      const size_t space = code.find(' ');
      if (space != std::string::npos && (paren == std::string::npos || space < paren)) {
        // "Vector2 + Vector2": the class, then the operator.
        const size_t operator_end = code.find(' ', space + 1);
        entry = code.substr(0, space) + " " + code.substr(space + 1, operator_end - space - 1);
      } else if (paren != std::string::npos) {
        const std::string callee = code.substr(0, paren);
        const bool constructor = callee.find_first_of(".:") == std::string::npos;
        entry = constructor ? callee + "()" : callee;
      } else {
        entry = code;  // a property
      }
      if (entries.count(entry) != 0) {
        unreadable.push_back(where + ": " + entry + " also has an entry at " +
                             entries[entry].where);
      }
      entries[entry] = DocumentedEntry{where};
    }
  }
  return entries;
}

TEST(ApiReference, NamesExactlyWhatIsRegistered) {
  const std::set<std::string> registered = RegisteredEntries();
  std::vector<std::string> unreadable;
  const std::map<std::string, DocumentedEntry> documented = DocumentedEntries(unreadable);
  ASSERT_GT(registered.size(), 100u);  // the enumeration itself works
  for (const std::string& problem : unreadable) ADD_FAILURE() << problem;
  for (const std::string& entry : registered) {
    EXPECT_TRUE(documented.count(entry) != 0)
        << entry << " is registered but has no entry in docs/api";
  }
  for (const auto& [entry, where] : documented) {
    EXPECT_TRUE(registered.count(entry) != 0)
        << where.where << ": " << entry << " has an entry but is not registered";
  }
}
}  // namespace
