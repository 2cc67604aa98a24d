#pragma once

class b2World;

// Empty until the first Rigidbody starts.
extern b2World* physics_world;

// One fixed 1/60 s step when the world exists; contact callbacks run inside it.
void StepPhysicsWorld();
