#include <iostream>

#include "core/engine.h"
#include "core/process_exit.h"

int main() {
  try {
    Engine engine;
    engine.Run();
  } catch (const std::exception& error) {
    // A script failure outside any script (while a scene or template is built):
    // report it and leave in order rather than abort.
    ExitWithMessage(std::string("error: ") + error.what() + "\n");
  }  // window and renderer go with the engine; the actors go in ExitProcess
  ExitProcess();
}
