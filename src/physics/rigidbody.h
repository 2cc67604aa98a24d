#pragma once
#include <string>

class Actor;
class b2Body;

// A body in the physics world. Properties are read once, by OnStart.
class Rigidbody {
 public:
  std::string type = "Rigidbody";
  std::string key = "???";
  Actor* actor = nullptr;
  bool enabled = true;

  void OnStart() {}
  void OnDestroy() {}
};
