#include "physics/physics_world.h"

b2World* physics_world = nullptr;

void StepPhysicsWorld() {}
