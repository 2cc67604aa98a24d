#pragma once
// In a browser the page owns the loop: the engine's frames run from its
// animation callbacks, at the 60 frames a second the engine runs natively (a
// faster display skips callbacks), and as fast as the browser calls back in
// harness mode. Only built for the web.

// Calls `frame` from the browser's callbacks from now on and returns to the
// page: the call itself never comes back. The run ends inside a frame, through
// ExitProcess, which stops the callbacks.
[[noreturn]] void RunFramesInBrowser(void (*frame)());
