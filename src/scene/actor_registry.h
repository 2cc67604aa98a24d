#pragma once
#include <memory>
#include <string>
#include <vector>

class Actor;

void RegisterActor(const std::shared_ptr<Actor>& actor);
void MergeNewActors();
// The start, update and late-update sweeps over the merged actors, in that order.
void RunActorPasses();
void RemoveDestroyedActors();
// Reads resources/scenes/<name>.scene; a missing file is fatal.
void LoadScene(const std::string& name);
// Carries out a scene change asked for during the frame, if any.
void LoadPendingScene();
// Lets go of every actor in the order the process end requires.
void ReleaseActorRegistry();

// Script functions.
Actor* FindActor(const std::string& name);
std::vector<Actor*> FindAllActors(const std::string& name);
Actor* InstantiateActor(const std::string& template_name);
void DestroyActor(Actor* actor);
void LoadSceneLater(const std::string& name);
const std::string& GetCurrentScene();
void DontDestroyActor(Actor* actor);
