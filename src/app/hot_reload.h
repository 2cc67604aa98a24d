#pragma once
// Hot reload: while a game runs, the files changed under resources/ take effect
// at the start of the next frame, so that a game maker sees an edit without
// starting over and playing back to the same spot.

// Watches resources/ from now on; a watch that cannot be set up is reported on
// standard error once, and the game runs without it.
void StartHotReload();

// The frame's first step: carries out the changes seen since the last frame,
// with one line per reload on standard error. Without StartHotReload, nothing.
void ApplyResourceChanges();
