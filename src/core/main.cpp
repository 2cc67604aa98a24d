#include "core/engine.h"
#include "core/process_exit.h"

int main() {
  {
    Engine engine;
    engine.Run();
  }  // window and renderer go here; the actors go in ExitProcess
  ExitProcess();
}
