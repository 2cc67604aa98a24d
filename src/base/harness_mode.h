#pragma once
// Harness mode: frames are saved instead of shown, the window sits at the
// origin without vsync, time counts in frames, and audio calls are only logged.
// Decided once, at start-up, before any subsystem starts (from AUTOGRADER, see
// ReadEnvironment); off until then, and in a process that never decides it.
void SetHarnessMode(bool on);
bool HarnessMode();
