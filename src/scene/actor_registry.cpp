/*
 * Keeps the scene's actors and moves them through a fixed frame order: RegisterActor puts an actor
 * in by_id and to_add, MergeNewActors sorts new ones into actors by id, RunActorPasses sweeps
 * actors, and RemoveDestroyedActors drops what DestroyActor queued. Script functions only flag and
 * queue, so actors changes in the merge, removal, scene-load and release steps. LoadScene purges
 * every actor not marked dont_destroy before reading the scene's records.
 */
#include "scene/actor_registry.h"

#include <algorithm>
#include <filesystem>

#include "base/game_files.h"
#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/json_file.h"
#include "base/process_exit.h"
#include "base/profiler.h"
#include "render/draw_queues.h"
#include "render/text_draw.h"
#include "scene/actor.h"
#include "scene/templates.h"

namespace {
// The scene's actors and which scene is loaded.
struct ActorRegistry {
  // Sorted by id after each merge and removal, so the passes visit actors in id order.
  std::vector<std::shared_ptr<Actor>> actors;      // by id; what the passes run over
  std::vector<std::shared_ptr<Actor>> to_add;      // registered since the last merge
  std::vector<std::shared_ptr<Actor>> to_destroy;  // destroyed, not yet let go of
  // Every registered actor not destroyed yet, merged or not.
  std::unordered_map<int, std::shared_ptr<Actor>> by_id;
  std::string pending_scene;
  std::string current_scene;
};
ActorRegistry registry;

bool ById(const std::shared_ptr<Actor>& a, const std::shared_ptr<Actor>& b) {
  return a->id < b->id;
}

// Dropping the last owner of an actor runs its OnDestroy functions, which may call
// back into the registry; so actors are always let go of from a local list, after
// every registry container is consistent again.
void LetGo(std::vector<std::shared_ptr<Actor>>& leaving) {
  // Each reset that drops the last owner runs that actor's OnDestroy functions, in list order;
  // anything those functions queue lands in the registry's containers, not in this list.
  for (auto& actor : leaving) actor.reset();
  leaving.clear();
}

template <class Pred>
void MoveOut(std::vector<std::shared_ptr<Actor>>& from, std::vector<std::shared_ptr<Actor>>& to,
             Pred leaves) {
  // stable_partition keeps the staying actors in their order, so a list sorted by id stays sorted,
  // and gathers the leaving ones at the end to be appended to `to`.
  auto keep = std::stable_partition(from.begin(), from.end(),
                                    [&](const std::shared_ptr<Actor>& a) { return !leaves(*a); });
  std::move(keep, from.end(), std::back_inserter(to));
  from.erase(keep, from.end());
}
}  // namespace

void RegisterActor(const std::shared_ptr<Actor>& actor) {
  registry.by_id[actor->id] = actor;
  registry.to_add.push_back(actor);
}

void MergeNewActors() {
  if (registry.to_add.empty()) return;
  registry.actors.insert(registry.actors.end(), registry.to_add.begin(), registry.to_add.end());
  registry.to_add.clear();
  // For example, actors 3 and 7 merged into [1, 5, 9] give [1, 3, 5, 7, 9].
  std::sort(registry.actors.begin(), registry.actors.end(), ById);
}

void RunActorPasses() {
  // Scripts never change the actor list during the passes; only the frame's fixed steps do.
  if (TakeComponentsWaitingToStart()) {  // a component attached during the sweep sets it again
    Profiled(FrameStep::kStartPass, [] {
      for (size_t i = 0; i < registry.actors.size(); ++i) registry.actors[i]->StartPass();
    });
  }
  Profiled(FrameStep::kUpdatePass, [] { UpdateActors(registry.actors); });
  Profiled(FrameStep::kLateUpdatePass, [] { LateUpdateActors(registry.actors); });
}

void RemoveDestroyedActors() {
  if (registry.to_destroy.empty()) return;
  // Static so its storage is reused; the swap leaves to_destroy empty, so actors destroyed by
  // OnDestroy functions during LetGo wait for the next call.
  static std::vector<std::shared_ptr<Actor>> leaving;
  leaving.swap(registry.to_destroy);
  for (const auto& destroyed : leaving) {
    auto& list = registry.actors;
    // An actor destroyed before it was merged is not in actors; remove then finds nothing.
    list.erase(std::remove(list.begin(), list.end(), destroyed), list.end());
  }
  std::sort(registry.actors.begin(), registry.actors.end(), ById);
  LetGo(leaving);
}

void LoadScene(const std::string& name) {
  const std::string path = GameFolder::ResourcePath(GameFolder::kScenes, name);
  if (!GameFileExists(path)) {
    ExitWithMessage("error: scene " + name + " is missing",
                    "note: " + MissingNameNote("scene", name,
                                               GameFolder::ResourceNames(GameFolder::kScenes)));
  }

  // Leaving actors are taken out of all four containers first and released together afterwards.
  if (!registry.actors.empty()) {
    std::vector<std::shared_ptr<Actor>> purged;
    auto leaves = [](const Actor& actor) { return !actor.dont_destroy; };
    MoveOut(registry.actors, purged, leaves);
    for (auto it = registry.by_id.begin(); it != registry.by_id.end();) {
      it = leaves(*it->second) ? registry.by_id.erase(it) : std::next(it);
    }
    MoveOut(registry.to_destroy, purged, leaves);
    MoveOut(registry.to_add, purged, leaves);
    LetGo(purged);
  }
  ClearTextQueue();
  ClearImageQueues();

  rapidjson::Document document;
  ReadJsonFile(path, document);
  if (!document.IsObject() || !document.HasMember("actors")) {
    ExitWithMessage("error: actors in " + path + " must be an array\n");
  }
  const rapidjson::Value& records = JsonArray(document["actors"], "actors", path);
  registry.actors.reserve(registry.actors.size() + records.Size());
  for (const auto& record : records.GetArray()) RegisterActor(ActorFromJson(record, path));
  registry.pending_scene.clear();
  registry.current_scene = name;
}

void LoadPendingScene() {
  if (registry.pending_scene.empty()) return;
  // A copy: LoadScene clears pending_scene before storing the name as current_scene, so passing
  // the member itself would leave current_scene empty.
  std::string name = registry.pending_scene;
  LoadScene(name);
}

void ReleaseActorRegistry() {
  // Each container is moved out and cleared before anything is released, so OnDestroy functions
  // find an empty registry; by_id goes first while the local lists still own every actor.
  auto by_id = std::move(registry.by_id);
  auto to_destroy = std::move(registry.to_destroy);
  auto current = std::move(registry.actors);
  auto to_add = std::move(registry.to_add);
  registry.by_id.clear();
  registry.to_destroy.clear();
  registry.actors.clear();
  registry.to_add.clear();
  by_id.clear();
  LetGo(to_destroy);
  LetGo(current);
  LetGo(to_add);
}

Actor* FindActor(const std::string& name) {
  // Merged actors first, lowest id first, then those registered since the last merge; destroyed
  // ones are skipped while still held.
  for (const auto* list : {&registry.actors, &registry.to_add}) {
    for (const auto& actor : *list) {
      if (actor->alive && actor->name == name) return actor.get();
    }
  }
  return nullptr;
}

std::vector<Actor*> FindAllActors(const std::string& name) {
  std::vector<Actor*> found;
  for (const auto* list : {&registry.actors, &registry.to_add}) {
    for (const auto& actor : *list) {
      if (actor->alive && actor->name == name) found.push_back(actor.get());
    }
  }
  return found;
}

Actor* InstantiateActor(const std::string& template_name) {
  std::shared_ptr<Actor> actor = InstantiateTemplate(template_name);
  RegisterActor(actor);
  return actor.get();
}

void DestroyActor(Actor* actor) {
  if (actor == nullptr) return;
  auto found = registry.by_id.find(actor->id);
  // A pointer whose id is no longer registered, or maps to another object, does nothing, so
  // destroying the same actor twice has no further effect.
  if (found == registry.by_id.end() || found->second.get() != actor) return;
  std::shared_ptr<Actor> owner = found->second;
  // The sweeps and finds skip it at once; it stays in actors until RemoveDestroyedActors.
  owner->alive = false;
  registry.by_id.erase(found);
  registry.to_destroy.push_back(owner);
  // Its unstarted components never start, and an unmerged actor is never merged.
  owner->components_to_start.clear();
  registry.to_add.erase(std::remove(registry.to_add.begin(), registry.to_add.end(), owner),
                        registry.to_add.end());
}

void LoadSceneLater(const std::string& name) { registry.pending_scene = name; }

const std::string& GetCurrentScene() { return registry.current_scene; }

void DontDestroyActor(Actor* actor) {
  if (actor != nullptr) actor->dont_destroy = true;
}
