#pragma once
#include <string>

class Actor;

class ParticleSystem {
 public:
  std::string type = "ParticleSystem";
  std::string key = "???";
  Actor* actor = nullptr;
  bool enabled = true;

  void OnStart() {}
  void OnUpdate() {}
  void OnDestroy() {}
};
