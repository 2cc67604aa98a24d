#pragma once
#include <memory>
#include <string>
#include <unordered_map>

class Actor;

extern std::unordered_map<std::string, Actor> templates;

void LoadTemplates();
// A new, unregistered actor made from the template; a missing template is fatal.
std::shared_ptr<Actor> InstantiateTemplate(const std::string& name);
