#pragma once
#include <memory>
#include <string>
#include <unordered_map>

class Actor;

// Prototype actors by template name; never registered, live to the end.
extern std::unordered_map<std::string, std::shared_ptr<Actor>> templates;

void LoadTemplates();
// A new, unregistered actor made from the template; a missing template is fatal.
std::shared_ptr<Actor> InstantiateTemplate(const std::string& name);
