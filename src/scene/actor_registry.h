#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Actor;

extern std::vector<std::shared_ptr<Actor>> actors;
extern std::vector<std::shared_ptr<Actor>> actors_to_add;
extern std::vector<std::shared_ptr<Actor>> actors_to_destroy;
extern std::unordered_map<int, std::shared_ptr<Actor>> actors_by_id;
extern std::string pending_scene_name;
extern std::string current_scene_name;

void RegisterActor(const std::shared_ptr<Actor>& actor);
void MergeNewActors();
// The start, update and late-update sweeps over `actors`, in that order.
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
