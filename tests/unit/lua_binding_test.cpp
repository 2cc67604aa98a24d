#include <gtest/gtest.h>

#include "scripting/lua_binding.h"

TEST(LuaBinding, Placeholder) { SUCCEED(); }
