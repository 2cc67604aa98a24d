#pragma once
// The debug overlay's switch and its per-frame work: what physics, the scene and
// the queues hold is gathered into one DebugOverlayFrame for render to draw.

// Switches the overlay on from the start (--debug, TROUPE_DEBUG=1).
void StartDebugOverlay();
// The backquote key turns it on or off while the game runs.
void ToggleDebugOverlay();
bool DebugOverlayOn();

// Before the draw passes, which empty the queues: the frame's draw requests.
void CountFrameDrawRequests();
// After the text pass: the overlay on top of everything else.
void DrawFrameDebugOverlay();
// Once per frame, last: the frame's time for the graph.
void EndDebugOverlayFrame();
