#pragma once
// What the debug overlay needs from the physics world, as plain records.
#include <cstddef>
#include <vector>

#include "base/debug_overlay_data.h"

// Every fixture that names an actor, in world units; `shapes` is cleared first.
// Nothing without a world.
void CollectDebugShapes(std::vector<DebugShape>& shapes);
size_t PhysicsBodyCount();
size_t PhysicsContactCount();

// While on, every ray cast is kept (up to a bound per frame) for the overlay.
void SetRaycastRecording(bool on);
bool RaycastRecording();
// Called by CastRay.
void RecordRaycast(const DebugRay& ray);
const std::vector<DebugRay>& RecordedRaycasts();
void ClearRecordedRaycasts();
