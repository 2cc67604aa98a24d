#include <chrono>
#include <iostream>
#include <thread>

#include <glm/vec2.hpp>

#include "base/process_exit.h"
#include "base/renderer.h"
#include "base/url_opener.h"
#include "helper/helper.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
// ExitProcess's exit code is not the script's to choose.
void Application_Quit() { ExitProcess(); }

void Application_Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
#ifdef __EMSCRIPTEN__
  // A page cannot block: the browser would freeze and paint nothing meanwhile.
  static bool warned = false;
  if (!warned) {
    std::cerr << "warning: Application.Sleep does nothing in a browser" << std::endl;
    warned = true;
  }
  return;
#endif
  auto target = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < target) {
    std::this_thread::sleep_until(target);
  }
}

// A URL the opener would read as an option is the script's mistake.
void Application_OpenURL(const std::string& url) {
  if (OpenUrl(url) == UrlOpenResult::kOptionLike) {
    throw luab::ArgumentError(1, "URL must not start with '-'");
  }
}

int Application_GetFrame() { return Helper::FrameNumber(); }

// stack: (no arguments). A Lua float in full double precision: frame / 60 in
// harness runs stays exact as far as a double goes.
int Application_GetTime(lua_State* L) {
  lua_pushnumber(L, Helper::SecondsSinceFirstFrame());  // stack: ..., seconds
  return 1;
}

// The renderer's output size, read once at start-up.
glm::vec2 Application_GetWindowSize() {
  return glm::vec2(static_cast<float>(OutputWidth()), static_cast<float>(OutputHeight()));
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
      .Function<&Application_GetTime>("GetTime")
      .Function<&Application_GetWindowSize>("GetWindowSize");
}
