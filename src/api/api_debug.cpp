#include <iostream>

#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
void Debug_Log(const std::string& message) { std::cout << message << std::endl; }
}  // namespace

// Namespace of one function: Log writes its line to standard output.
void RegisterDebugApi(lua_State* L) {
  luab::Namespace(L, "Debug").Function<&Debug_Log>("Log");
}
