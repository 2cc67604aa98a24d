#include "core/process_exit.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "scene/actor_registry.h"

void ExitProcess(int code) {
  static bool exiting = false;
  if (!exiting) {
    exiting = true;
    ReleaseActorRegistry();
  }
  std::cout.flush();
  std::fflush(stdout);
  std::fflush(stderr);
  // Libraries are never shut down and caches live to the end: skip static
  // destructors so nothing is torn down in an order we do not control.
  std::_Exit(code);
}

void ExitWithMessage(const std::string& message) {
  std::cout << message;
  ExitProcess();
}
