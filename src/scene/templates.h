#pragma once
// Actors and actor templates read from JSON actor records.
#include <memory>
#include <string>

#include <rapidjson/document.h>

class Actor;

// Reads every file of resources/actor_templates. A template is a plain record:
// its actor name and, by key, each component's type and the prototype
// component its instances inherit from (a Lua table) or copy (a native object).
// A template file may name a template loaded before it.
void LoadTemplates();
// Reads the template file at `path` again; actors made from it afterwards get
// the new version, those made before keep theirs. A file that is not JSON
// changes nothing: false, with the reason in `error`.
bool ReloadTemplate(const std::string& path, std::string& error);
// Whether a template of that name was loaded.
bool HasTemplate(const std::string& name);
// A new, unregistered actor made from the template; a missing template is fatal.
std::shared_ptr<Actor> InstantiateTemplate(const std::string& name);
// Builds an actor from a JSON actor record (not registered). `path` names the
// file for error messages.
std::shared_ptr<Actor> ActorFromJson(const rapidjson::Value& record, const std::string& path);
