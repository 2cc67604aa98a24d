#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <iostream>
#include <system_error>
#include <thread>

#include "core/process_exit.h"
#include "helper/helper.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

extern char** environ;

namespace {
// ExitProcess's exit code is not the script's to choose.
void Application_Quit() { ExitProcess(); }

void Application_Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  auto target = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < target) {
    std::this_thread::sleep_until(target);
  }
}

// Each opener gets a small detached thread that waits for that one pid, so an
// opener that ends is reaped at once, however often scripts call OpenURL and
// whether or not they call it again; children that a library may start are
// never waited for. At most kMaxRunningOpeners run at a time.
constexpr int kMaxRunningOpeners = 64;
std::atomic<int> running_openers{0};

void ReapWhenDone(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  --running_openers;
}

// The URL goes to the desktop's opener as one argument; no shell ever parses it.
// One starting with '-' would reach the opener as an option, and xdg-open has
// no "--" to end options: such a URL is refused with a Lua error.
void Application_OpenURL(const std::string& url) {
  if (!url.empty() && url.front() == '-') {
    throw luab::ArgumentError(1, "URL must not start with '-'");
  }
  if (running_openers.load() >= kMaxRunningOpeners) {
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
  const bool started = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!started) return;
  ++running_openers;
  try {
    std::thread(ReapWhenDone, pid).detach();
  } catch (const std::system_error&) {
    // No thread to spare: wait here rather than leave a zombie behind.
    ReapWhenDone(pid);
  }
}

int Application_GetFrame() { return Helper::FrameNumber(); }

// stack: (no arguments). A Lua float in full double precision: frame / 60 in
// harness runs stays exact as far as a double goes.
int Application_GetTime(lua_State* L) {
  lua_pushnumber(L, Helper::SecondsSinceFirstFrame());  // stack: ..., seconds
  return 1;
}
}  // namespace

// Namespace of plain functions on the running process: quitting, waiting, the
// desktop's URL opener, and the frame clock.
void RegisterApplicationApi(lua_State* L) {
  luab::Namespace(L, "Application")
      .Function<&Application_Quit>("Quit")
      .Function<&Application_Sleep>("Sleep")
      .Function<&Application_OpenURL>("OpenURL")
      .Function<&Application_GetFrame>("GetFrame")
      .Function<&Application_GetTime>("GetTime");
}
