#include "scene/actor_registry.h"

#include <algorithm>
#include <filesystem>

#include "core/closest_names.h"
#include "core/json_file.h"
#include "core/process_exit.h"
#include "core/profiler.h"
#include "render/image_draw.h"
#include "render/text_draw.h"
#include "scene/actor.h"
#include "scene/templates.h"

std::vector<std::shared_ptr<Actor>> actors;
std::vector<std::shared_ptr<Actor>> actors_to_add;
std::vector<std::shared_ptr<Actor>> actors_to_destroy;
std::unordered_map<int, std::shared_ptr<Actor>> actors_by_id;
std::string pending_scene_name;
std::string current_scene_name;

namespace {
bool ById(const std::shared_ptr<Actor>& a, const std::shared_ptr<Actor>& b) {
  return a->id < b->id;
}

// Dropping the last owner of an actor runs its OnDestroy functions, which may call
// back into the registry; so actors are always let go of from a local list, after
// every registry container is consistent again.
void LetGo(std::vector<std::shared_ptr<Actor>>& leaving) {
  for (auto& actor : leaving) actor.reset();
  leaving.clear();
}

template <class Pred>
void MoveOut(std::vector<std::shared_ptr<Actor>>& from, std::vector<std::shared_ptr<Actor>>& to,
             Pred leaves) {
  auto keep = std::stable_partition(from.begin(), from.end(),
                                    [&](const std::shared_ptr<Actor>& a) { return !leaves(*a); });
  std::move(keep, from.end(), std::back_inserter(to));
  from.erase(keep, from.end());
}
}  // namespace

void RegisterActor(const std::shared_ptr<Actor>& actor) {
  actors_by_id[actor->id] = actor;
  actors_to_add.push_back(actor);
}

void MergeNewActors() {
  if (actors_to_add.empty()) return;
  actors.insert(actors.end(), actors_to_add.begin(), actors_to_add.end());
  actors_to_add.clear();
  std::sort(actors.begin(), actors.end(), ById);
}

void RunActorPasses() {
  // Scripts never change `actors` during the passes; only the frame's fixed steps do.
  if (components_waiting_to_start) {
    components_waiting_to_start = false;  // a component attached during the sweep sets it again
    Profiled(FrameStep::kStartPass, [] {
      for (size_t i = 0; i < actors.size(); ++i) actors[i]->StartPass();
    });
  }
  Profiled(FrameStep::kUpdatePass, [] { UpdateActors(actors); });
  Profiled(FrameStep::kLateUpdatePass, [] { LateUpdateActors(actors); });
}

void RemoveDestroyedActors() {
  if (actors_to_destroy.empty()) return;
  static std::vector<std::shared_ptr<Actor>> leaving;
  leaving.swap(actors_to_destroy);
  for (const auto& destroyed : leaving) {
    actors.erase(std::remove(actors.begin(), actors.end(), destroyed), actors.end());
  }
  std::sort(actors.begin(), actors.end(), ById);
  LetGo(leaving);
}

void LoadScene(const std::string& name) {
  const std::string path = "resources/scenes/" + name + ".scene";
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    ExitWithMessage("error: scene " + name + " is missing",
                    "note: " + MissingNameNote("scene", name,
                                               FileStemsIn("resources/scenes", ".scene")));
  }

  if (!actors.empty()) {
    std::vector<std::shared_ptr<Actor>> purged;
    auto leaves = [](const Actor& actor) { return !actor.dont_destroy; };
    MoveOut(actors, purged, leaves);
    for (auto it = actors_by_id.begin(); it != actors_by_id.end();) {
      it = leaves(*it->second) ? actors_by_id.erase(it) : std::next(it);
    }
    MoveOut(actors_to_destroy, purged, leaves);
    MoveOut(actors_to_add, purged, leaves);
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
  actors.reserve(actors.size() + records.Size());
  for (const auto& record : records.GetArray()) RegisterActor(ActorFromJson(record, path));
  pending_scene_name.clear();
  current_scene_name = name;
}

void LoadPendingScene() {
  if (pending_scene_name.empty()) return;
  std::string name = pending_scene_name;
  LoadScene(name);
}

void ReleaseActorRegistry() {
  auto by_id = std::move(actors_by_id);
  auto to_destroy = std::move(actors_to_destroy);
  auto current = std::move(actors);
  auto to_add = std::move(actors_to_add);
  actors_by_id.clear();
  actors_to_destroy.clear();
  actors.clear();
  actors_to_add.clear();
  by_id.clear();
  LetGo(to_destroy);
  LetGo(current);
  LetGo(to_add);
}

Actor* FindActor(const std::string& name) {
  for (const auto* list : {&actors, &actors_to_add}) {
    for (const auto& actor : *list) {
      if (actor->alive && actor->name == name) return actor.get();
    }
  }
  return nullptr;
}

std::vector<Actor*> FindAllActors(const std::string& name) {
  std::vector<Actor*> found;
  for (const auto* list : {&actors, &actors_to_add}) {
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
  auto found = actors_by_id.find(actor->id);
  if (found == actors_by_id.end() || found->second.get() != actor) return;
  std::shared_ptr<Actor> owner = found->second;
  owner->alive = false;
  actors_by_id.erase(found);
  actors_to_destroy.push_back(owner);
  owner->components_to_start.clear();
  actors_to_add.erase(std::remove(actors_to_add.begin(), actors_to_add.end(), owner),
                      actors_to_add.end());
}

void LoadSceneLater(const std::string& name) { pending_scene_name = name; }

const std::string& GetCurrentScene() { return current_scene_name; }

void DontDestroyActor(Actor* actor) {
  if (actor != nullptr) actor->dont_destroy = true;
}
