#include <fcntl.h>
#include <spawn.h>

#include <chrono>
#include <thread>

#include "core/process_exit.h"
#include "helper/helper.h"
#include "scripting/api.h"
#include "scripting/lua_binding.h"

extern char** environ;

namespace {
void Application_Quit() { ExitProcess(); }

void Application_Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  auto target = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < target) {
    std::this_thread::sleep_until(target);
  }
}

// The URL goes to the desktop's opener as one argument; no shell ever parses it.
void Application_OpenURL(const std::string& url) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
}

int Application_GetFrame() { return Helper::frame_number; }

// A Lua float in full double precision: frame / 60 in harness runs stays exact
// as far as a double goes.
int Application_GetTime(lua_State* L) {
  lua_pushnumber(L, Helper::SecondsSinceFirstFrame());  // stack: ..., seconds
  return 1;
}
}  // namespace

void RegisterApplicationApi(lua_State* L) {
  luab::Namespace(L, "Application")
      .Function<&Application_Quit>("Quit")
      .Function<&Application_Sleep>("Sleep")
      .Function<&Application_OpenURL>("OpenURL")
      .Function<&Application_GetFrame>("GetFrame")
      .Function<&Application_GetTime>("GetTime");
}
