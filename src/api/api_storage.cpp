#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "storage/save_file.h"
#include "storage/save_folder.h"
#include "api/api.h"
#include "scripting/lua_binding.h"
#include "scripting/lua_json.h"

namespace {
// stack: name at index 1. The name, checked: it becomes a file name.
std::string CheckedName(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) {
    throw luab::ArgumentError(1, std::string("string expected, got ") + luab::TypeNameAt(L, 1));
  }
  std::string name = luab::Stack<std::string>::Get(L, 1);
  if (!IsValidSaveName(name)) {
    throw luab::ArgumentError(1, "a save name is 1 to 64 letters, digits, '-' or '_'");
  }
  return name;
}

const std::string& CheckedFolder() {
  if (SaveFolder().empty()) throw std::runtime_error("no save folder: " + SaveFolderProblem());
  return SaveFolder();
}

std::string Where(const std::string& name) { return "save '" + name + "' in " + SaveFolder(); }

// stack: name, value. Returns once the value is on disk.
int Storage_Save(lua_State* L) {
  lua_settop(L, 2);  // stack: name, value (nil when missing)
  const std::string name = CheckedName(L);
  const std::string& folder = CheckedFolder();
  const std::string json = EncodeLuaValueAsJson(L, 2, kMaxSaveBytes);
  const std::string problem = WriteSaveFile(folder, name, json);
  if (!problem.empty()) throw std::runtime_error("cannot write " + Where(name) + ": " + problem);
  return 0;
}

// stack: name. A file that is not a save we could have written is moved aside,
// never left to be overwritten by the next Save.
int Storage_Load(lua_State* L) {
  lua_settop(L, 1);  // stack: name
  const std::string name = CheckedName(L);
  const std::string& folder = CheckedFolder();
  SaveFileRead read = ReadSaveFile(folder, name);
  switch (read.result) {
    case SaveFileRead::Result::kMissing: lua_pushnil(L); return 1;  // stack: name, nil
    case SaveFileRead::Result::kFailed:
      throw std::runtime_error("cannot read " + Where(name) + ": " + read.problem);
    case SaveFileRead::Result::kRead:
      if (PushJsonAsLuaValue(L, read.bytes)) return 1;  // stack: name, value
      break;
    case SaveFileRead::Result::kTooLarge: break;
  }
  std::string problem;
  const std::string moved = MoveSaveAside(folder, name, problem);
  std::cerr << "warning: " << Where(name)
            << (read.result == SaveFileRead::Result::kTooLarge ? " is larger than 16 MB"
                                                               : " is not valid JSON")
            << (moved.empty() ? "; it could not be moved aside: " + problem
                              : "; moved aside as " + moved)
            << std::endl;
  lua_pushnil(L);  // stack: name, nil
  return 1;
}

// stack: name. True when a save was removed, false when there was none.
int Storage_Delete(lua_State* L) {
  lua_settop(L, 1);  // stack: name
  const std::string name = CheckedName(L);
  std::string problem;
  const bool removed = DeleteSaveFile(CheckedFolder(), name, problem);
  if (!problem.empty()) throw std::runtime_error("cannot delete " + Where(name) + ": " + problem);
  lua_pushboolean(L, removed ? 1 : 0);  // stack: name, removed
  return 1;
}

// stack: (no arguments). The saved names as a sequence, sorted.
int Storage_List(lua_State* L) {
  std::string problem;
  const std::vector<std::string> names = ListSaveFiles(CheckedFolder(), problem);
  if (!problem.empty()) throw std::runtime_error("cannot list the saves in " + SaveFolder() + ": " + problem);
  lua_createtable(L, static_cast<int>(names.size()), 0);  // stack: list
  for (size_t i = 0; i < names.size(); ++i) {
    luab::Stack<std::string>::Push(L, names[i]);  // stack: list, name
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));  // stack: list
  }
  return 1;
}
}  // namespace

// Namespace of plain functions on the game's saves, JSON files in its save
// folder; a Lua value is copied in and out, the engine keeps none.
void RegisterStorageApi(lua_State* L) {
  luab::Namespace(L, "Storage")
      .Function<&Storage_Save>("Save")
      .Function<&Storage_Load>("Load")
      .Function<&Storage_Delete>("Delete")
      .Function<&Storage_List>("List");
}
