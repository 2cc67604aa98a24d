#include "scene/templates.h"

#include <filesystem>

#include "core/closest_names.h"
#include "core/json_file.h"
#include "core/process_exit.h"
#include "scene/actor.h"
#include "scripting/component.h"
#include "scripting/lifecycle.h"

std::unordered_map<std::string, std::shared_ptr<Actor>> templates;

namespace {
constexpr const char* kTemplatesPath = "resources/actor_templates";
}

void LoadTemplates() {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::exists(kTemplatesPath, ec)) return;
  for (const auto& entry : fs::directory_iterator(kTemplatesPath, ec)) {
    const std::string path = entry.path().string();
    rapidjson::Document document;
    ReadJsonFile(path, document);
    std::shared_ptr<Actor> actor = ActorFromJson(document, path);
    templates.insert_or_assign(entry.path().stem().string(), actor);
  }
}

std::shared_ptr<Actor> InstantiateTemplate(const std::string& name) {
  auto found = templates.find(name);
  if (found == templates.end()) {
    ExitWithMessage("error: template " + name + " is missing",
                    "note: " + MissingNameNote("template", name, FileStemsIn(kTemplatesPath, "")));
  }
  const Actor& prototype = *found->second;

  // The instance takes the next id; its components are made from the prototype's.
  auto actor = std::make_shared<Actor>();
  actor->name = prototype.name;
  for (const auto& [key, component] : prototype.components) {
    AddComponentFromJson(*actor, key, ReadComponentString(component, "type"), component, nullptr,
                         "template " + name);
  }
  return actor;
}
