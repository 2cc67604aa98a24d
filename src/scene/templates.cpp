#include "scene/templates.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "base/game_files.h"
#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/json_file.h"
#include "base/process_exit.h"
#include "scene/actor.h"
#include "scripting/component.h"
#include "scripting/lifecycle.h"
#include "scripting/scripting.h"

namespace {
struct TemplateComponent {
  std::string key;
  // The prototype's `type` field once the template is read, which decides
  // whether instances are native: an entry's own fields may have changed it.
  std::string type_name;
  // Holds the template's overrides. It belongs to no actor (its `actor` field
  // is nil) and never runs.
  ComponentRef prototype;
};

struct ActorTemplate {
  std::string name;
  std::vector<TemplateComponent> components;  // by key, in byte order, as an actor's
};

// The loaded templates, by file stem; they live to the end of the process.
struct TemplateTable {
  std::unordered_map<std::string, ActorTemplate> by_name;
};
TemplateTable template_table;

const ActorTemplate& FindTemplate(const std::string& name) {
  auto found = template_table.by_name.find(name);
  if (found == template_table.by_name.end()) {
    ExitWithMessage("error: template " + name + " is missing",
                    "note: " + MissingNameNote("template", name,
                                               ResourceNames(GameFolder::kActorTemplates)));
  }
  return found->second;
}

// What an actor record holds after its template: the name and the component
// entries. `find(key)` gives the component already under the key (one from the
// template) or null; `add(key, type)` makes a new one. Either way the entry's
// fields are then set on it.
template <class Find, class Add>
void ReadRecordBody(const rapidjson::Value& record, const std::string& path, std::string& name,
                    Find find, Add add) {
  if (record.HasMember("name")) name = JsonString(record["name"], "name", path);
  if (!record.HasMember("components")) return;
  const rapidjson::Value& components = JsonObject(record["components"], "components", path);
  for (auto member = components.MemberBegin(); member != components.MemberEnd(); ++member) {
    std::string key(member->name.GetString(), member->name.GetStringLength());
    const rapidjson::Value& entry = JsonObject(member->value, ("component " + key).c_str(), path);
    std::string type_name;
    if (entry.HasMember("type")) {
      type_name = JsonString(entry["type"], ("type of component " + key).c_str(), path);
    }
    const std::string where = path + ", actor \"" + name + "\", component \"" + key + "\"";
    ComponentRef component = find(key);
    if (component == nullptr) {
      // Only an entry that overrides a template's component may leave out its type.
      if (!entry.HasMember("type")) {
        ExitWithMessage("error: component " + key + " in " + path + " has no type\n");
      }
      // The standard output line is the same; the note says where the name was read.
      if (!IsComponentType(type_name)) FailMissingComponentType(type_name, where);
      component = add(key, type_name);
    }
    const std::string component_type = ReadComponentString(component, "type");
    for (auto field = entry.MemberBegin(); field != entry.MemberEnd(); ++field) {
      WarnIfNoField(component_type, field->name.GetString(), where);
    }
    ApplyComponentOverrides(component, entry, key, path);
  }
}

// A template's component: made as an actor's would be, without the actor.
ComponentRef MakePrototype(ActorId reserved, const std::string& key, const std::string& type_name,
                           const ComponentRef& parent) {
  ComponentRef component = MakeComponent(reserved, type_name, parent);
  if (ReadComponentString(component, "type").empty()) ExitWithMessage("component type fail.");
  SetComponentKey(component, key);
  return component;
}

ActorTemplate TemplateFromJson(const rapidjson::Value& record, const std::string& path) {
  JsonObject(record, "an actor record", path);
  ActorTemplate result;
  const ActorId reserved = ReserveActorId();
  if (record.HasMember("template")) {
    // Built on another template: new prototypes that inherit from (or copy)
    // that template's, so overrides here leave the other template as it is.
    const ActorTemplate& base = FindTemplate(JsonString(record["template"], "template", path));
    result.name = base.name;
    for (const TemplateComponent& entry : base.components) {
      result.components.push_back(
          {entry.key, entry.type_name,
           MakePrototype(reserved, entry.key, entry.type_name, entry.prototype)});
    }
  }
  auto by_key = [](const TemplateComponent& entry, const std::string& key) {
    return entry.key < key;
  };
  auto& components = result.components;
  ReadRecordBody(
      record, path, result.name,
      [&](const std::string& key) -> ComponentRef {
        auto it = std::lower_bound(components.begin(), components.end(), key, by_key);
        return it != components.end() && it->key == key ? it->prototype : nullptr;
      },
      [&](const std::string& key, const std::string& type_name) {
        ComponentRef prototype = MakePrototype(reserved, key, type_name, nullptr);
        auto it = std::lower_bound(components.begin(), components.end(), key, by_key);
        components.insert(it, {key, type_name, prototype});
        return prototype;
      });
  for (TemplateComponent& entry : components) {
    entry.type_name = ReadComponentString(entry.prototype, "type");
  }
  return result;
}
}  // namespace

void LoadTemplates() {
  const std::string folder = GameFolder::kActorTemplates.folder;
  for (const std::string& file : ListGameFolder(folder)) {
    const std::string path = folder + "/" + file;
    rapidjson::Document document;
    ReadJsonFile(path, document);
    ActorTemplate loaded = TemplateFromJson(document, path);
    template_table.by_name.insert_or_assign(std::filesystem::path(file).stem().string(),
                                            std::move(loaded));
  }
}

bool ReloadTemplate(const std::string& path, std::string& error) {
  rapidjson::Document document;
  if (!TryReadJsonFile(path, document, error)) return false;
  ActorTemplate loaded = TemplateFromJson(document, path);
  template_table.by_name.insert_or_assign(std::filesystem::path(path).stem().string(),
                                          std::move(loaded));
  return true;
}

bool HasTemplate(const std::string& name) { return template_table.by_name.count(name) != 0; }

std::shared_ptr<Actor> InstantiateTemplate(const std::string& name) {
  const ActorTemplate& found = FindTemplate(name);
  // The instance takes the next id; its components are made from the prototypes.
  auto actor = std::make_shared<Actor>();
  actor->name = found.name;
  for (const TemplateComponent& entry : found.components) {
    AttachComponent(*actor, entry.key,
                    MakeComponent(ActorId{actor->id}, entry.type_name, entry.prototype));
  }
  return actor;
}

std::shared_ptr<Actor> ActorFromJson(const rapidjson::Value& record, const std::string& path) {
  JsonObject(record, "an actor record", path);
  std::shared_ptr<Actor> actor;
  if (record.HasMember("template")) {
    actor = InstantiateTemplate(JsonString(record["template"], "template", path));
  } else {
    actor = std::make_shared<Actor>();
  }
  ReadRecordBody(
      record, path, actor->name,
      [&](const std::string& key) { return actor->GetComponentByKey(key); },
      [&](const std::string& key, const std::string& type_name) {
        ComponentRef component = MakeComponent(ActorId{actor->id}, type_name, nullptr);
        AttachComponent(*actor, key, component);
        return component;
      });
  return actor;
}
