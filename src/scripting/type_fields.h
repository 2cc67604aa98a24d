#pragma once
// What a component type offers to the JSON that sets up its components, for the
// checks that catch misspellings before they cost an evening: `troupe --lint`
// and the warnings of a run use these same rules.
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct lua_State;

// The fields every component has, whatever its type: key, type, enabled, actor.
bool IsComponentField(std::string_view name);

// The fields a Lua component type offers: the string keys of the table at
// `index` and of the tables it reads through __index, and the names its source
// text uses as self.NAME (a field first set in OnStart has no default to find).
std::set<std::string> LuaTypeFields(lua_State* L, int index, std::string_view source);

// The properties a native component class takes: its registered setters.
std::set<std::string> NativeTypeFields(lua_State* L, const char* class_name);

// The functions of the table at `index` named almost like a lifecycle callback
// but not quite (OnTriggerEntr, onUpdate), which the engine therefore never
// calls: each with the callback it was probably meant to be, in name order.
std::vector<std::pair<std::string, std::string>> MisspeltCallbacks(lua_State* L, int index);

// The override `name` is no field of the type offering `fields` (and no field
// of every component): the note that says so, with a "did you mean"; else "".
std::string UnknownFieldNote(const std::string& type_name, const std::set<std::string>& fields,
                             const std::string& name);
