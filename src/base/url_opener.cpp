#include "base/url_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// A page opens a URL in a new tab, without handing it our page (noopener).
EM_JS(void, OpenInNewTab, (const char* url), {
  if (typeof window !== "undefined") window.open(UTF8ToString(url), "_blank", "noopener");
});
}  // namespace

UrlOpenResult OpenUrl(const std::string& url) {
  if (!url.empty() && url.front() == '-') return UrlOpenResult::kOptionLike;
  OpenInNewTab(url.c_str());
  return UrlOpenResult::kStarted;
}
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <system_error>
#include <thread>

extern char** environ;

namespace {
// Each opener gets a small detached thread that waits for that one pid, so an
// opener that ends is reaped at once, however often scripts open URLs; children
// that a library may start are never waited for.
std::atomic<int> running_openers{0};

void ReapWhenDone(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  --running_openers;
}
}  // namespace

// The URL goes to the opener as one argument; no shell ever parses it. One
// starting with '-' would reach it as an option, and xdg-open has no "--" to
// end options, so such a URL is not passed on at all.
UrlOpenResult OpenUrl(const std::string& url) {
  if (!url.empty() && url.front() == '-') return UrlOpenResult::kOptionLike;
  if (running_openers.load() >= kMaxRunningOpeners) {
    std::cerr << "warning: OpenURL ignored: " << kMaxRunningOpeners
              << " openers are still running" << std::endl;
    return UrlOpenResult::kTooMany;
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
  if (!started) return UrlOpenResult::kNotStarted;
  ++running_openers;
  try {
    std::thread(ReapWhenDone, pid).detach();
  } catch (const std::system_error&) {
    // No thread to spare: wait here rather than leave a zombie behind.
    ReapWhenDone(pid);
  }
  return UrlOpenResult::kStarted;
}
#endif
