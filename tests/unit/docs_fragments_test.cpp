// Lua shown in the manual but not run as an example (```lua fragment blocks: whole
// component types, callbacks) must at least compile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

namespace fs = std::filesystem;

TEST(DocsFragments, EveryLuaFragmentCompiles) {
  lua_State* L = luaL_newstate();
  int fragments = 0;
  for (const auto& entry : fs::recursive_directory_iterator(TROUPE_DOCS_DIR)) {
    if (entry.path().extension() != ".md") continue;
    std::ifstream in(entry.path());
    std::string line, code;
    int number = 0, start = 0;
    bool inside = false;
    while (std::getline(in, line)) {
      ++number;
      if (!inside && line == "```lua fragment") {
        inside = true;
        start = number;
        code.clear();
      } else if (inside && line == "```") {
        inside = false;
        ++fragments;
        const std::string where =
            fs::relative(entry.path(), TROUPE_DOCS_DIR).string() + ":" + std::to_string(start);
        if (luaL_loadbuffer(L, code.data(), code.size(), where.c_str()) != LUA_OK) {
          ADD_FAILURE() << "docs/" << where << ": " << lua_tostring(L, -1);
        }
        lua_settop(L, 0);
      } else if (inside) {
        code += line + "\n";
      }
    }
    EXPECT_FALSE(inside) << entry.path() << ": a fragment is not closed";
  }
  EXPECT_GT(fragments, 0);  // the reader finds them
  lua_close(L);
}
