#pragma once
#include <string>

#include <rapidjson/document.h>

#include "scene/actor.h"

// Creates the component under `key` unless the actor has one, then applies the
// overrides (may be null) to it.
void AddComponentFromJson(Actor& actor, const std::string& key, const std::string& type_name,
                          const ComponentRef& parent, const rapidjson::Value* overrides,
                          const std::string& path);
ComponentRef CreateLuaComponent(Actor& actor, const std::string& key,
                                const std::string& type_name, const ComponentRef& parent);
ComponentRef CreateNativeComponent(Actor& actor, const std::string& key,
                                   const std::string& type_name, const ComponentRef& parent);
