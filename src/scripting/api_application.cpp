#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <iostream>
#include <vector>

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

// Openers started and not yet reaped. Each call reaps those that have ended,
// without waiting, so exited openers never pile up as zombies; only these pids
// are waited for, never children that a library may have started.
std::vector<pid_t> running_openers;
constexpr size_t kMaxRunningOpeners = 16;

void ReapEndedOpeners() {
  std::erase_if(running_openers, [](pid_t pid) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
  });
}

// The URL goes to the desktop's opener as one argument; no shell ever parses it.
// One starting with '-' would reach the opener as an option, and xdg-open has
// no "--" to end options: such a URL is refused with a Lua error.
void Application_OpenURL(const std::string& url) {
  if (!url.empty() && url.front() == '-') {
    throw luab::ArgumentError(1, "URL must not start with '-'");
  }
  ReapEndedOpeners();
  if (running_openers.size() >= kMaxRunningOpeners) {
    std::cerr << "warning: OpenURL ignored: " << kMaxRunningOpeners
              << " openers are still running" << std::endl;
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0) {
    running_openers.push_back(pid);
  }
  posix_spawn_file_actions_destroy(&actions);
}

int Application_GetFrame() { return Helper::frame_number; }
}  // namespace

void RegisterApplicationApi(lua_State* L) {
  luab::Namespace(L, "Application")
      .Function<&Application_Quit>("Quit")
      .Function<&Application_Sleep>("Sleep")
      .Function<&Application_OpenURL>("OpenURL")
      .Function<&Application_GetFrame>("GetFrame");
}
