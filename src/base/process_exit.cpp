#include "base/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {
constexpr int kMaxExitReports = 8;
void (*exit_reports[kMaxExitReports])() = {};
int exit_report_count = 0;
void (*release_actors)() = nullptr;
std::string exit_message_copy;  // empty: no copy
int raised_exit_code = 0;

#ifdef __EMSCRIPTEN__
// The frame loop keeps the browser's runtime alive; with it let go, the exit
// code reaches the page (Module.onExit), and the console prints the output's
// last, unfinished line too.
EM_JS(void, LetBrowserRuntimeEnd, (), {
  runtimeKeepaliveCounter = 0;
  noExitRuntime = false;
  FS.quit();
});
#endif

void CopyExitMessage(const std::string& message) {
  if (exit_message_copy.empty()) return;
  if (FILE* file = std::fopen(exit_message_copy.c_str(), "wb")) {
    std::fwrite(message.data(), 1, message.size(), file);
    std::fclose(file);
  }
}
}  // namespace

void CopyExitMessageTo(const std::string& path) { exit_message_copy = path; }

void RaiseExitCode(int code) {
  if (code > raised_exit_code) raised_exit_code = code;
}

void SetExitRelease(void (*release)()) { release_actors = release; }

void AddExitReport(void (*report)()) {
  if (exit_report_count < kMaxExitReports) exit_reports[exit_report_count++] = report;
}

void ExitProcess(int code) {
  static bool exiting = false;
  if (!exiting) {
    exiting = true;
    if (release_actors != nullptr) release_actors();
    std::cout.flush();
    for (int i = 0; i < exit_report_count; ++i) exit_reports[i]();
  }
  std::cout.flush();
  std::fflush(stdout);
  std::cerr.flush();
  std::fflush(stderr);
#ifdef __EMSCRIPTEN__
  emscripten_cancel_main_loop();
  LetBrowserRuntimeEnd();
#endif
  // Libraries are never shut down and caches live to the end: skip static
  // destructors so nothing is torn down in an order we do not control.
  std::_Exit(code > raised_exit_code ? code : raised_exit_code);
}

void ExitWithMessage(const std::string& message) {
  CopyExitMessage(message);
  std::cout << message;
  ExitProcess();
}

void ExitWithMessage(const std::string& message, const std::string& note) {
  CopyExitMessage(message);
  std::cout << message << std::flush;
  std::cerr << note << std::endl;
  ExitProcess();
}
