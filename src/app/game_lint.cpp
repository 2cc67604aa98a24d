/*
 * Checks a game folder without running it and prints every problem found, one line each. LintGame
 * enters the folder and requires resources/, then a Linter loads every component type into a bare
 * Lua state that has the scripting API, reads all templates, checks the two config files, then
 * each template's root and each scene's actor records. Actor checks resolve each component's type,
 * through templates where needed, then judge its fields against that type's known fields and names
 * that point into resource folders. Problems are collected first and printed grouped by file; the
 * result is 0 when there are none, else kExitCheckFailed.
 */
#include "app/game_lint.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "api/api.h"
#include "app/command_line.h"
#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/json_file.h"
#include "base/game_files.h"
#include "scripting/lua_binding.h"
#include "scripting/native_component.h"
#include "scripting/scripting.h"
#include "scripting/type_fields.h"

namespace fs = std::filesystem;

namespace {
// Override names that hold a resource's name, by how the name ends (case
// aside): "image", "hero_image", "font", "hit_clip".
struct NamedResource {
  const char* suffix;
  const char* kind;
  const GameFolder::ResourceFolder& folder;
};
// The first entry whose suffix ends the field name decides; the three suffixes end in different
// letters, so at most one can match.
const NamedResource kNamedResources[] = {
    {"image", "image", GameFolder::kImages},
    {"font", "font", GameFolder::kFonts},
    {"clip", "audio clip", GameFolder::kAudio},
};
// A template built on templates deeper than this is a loop.
constexpr int kTemplateDepth = 16;

struct Problem {
  // The sort key in Run, so all of a file's problems print together.
  std::string file;
  std::string text;  // the whole line
};

// A component type as far as JSON may set it up: nullopt fields when its file
// did not load, so that its overrides are not judged.
struct TypeInfo {
  std::optional<std::set<std::string>> fields;
};

struct TemplateInfo {
  // Points into a document kept in documents_, so it stays valid for the Linter's lifetime.
  const rapidjson::Value* record = nullptr;  // null: its file did not read as an object
  std::string path;
};

class Linter {
 public:
  // Types load before anything is checked, because CheckComponent looks them up, and templates are
  // read before any actor, because CheckActor resolves them; template roots are checked with an
  // empty label.
  int Run() {
    LoadComponentTypes();
    ReadTemplates();
    CheckGameConfig();
    CheckRenderingConfig();
    for (auto& [name, info] : templates_) {
      if (info.record != nullptr) CheckActor(*info.record, info.path, "");
    }
    CheckScenes();
    // A stable sort keeps each file's problems in the order they were found.
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const Problem& a, const Problem& b) { return a.file < b.file; });
    for (const Problem& problem : problems_) std::cout << problem.text << "\n";
    if (problems_.empty()) {
      std::cout << "no problems found" << std::endl;
      return 0;
    }
    // Prints, for example, "1 problem found" or "3 problems found".
    std::cout << problems_.size() << (problems_.size() == 1 ? " problem" : " problems")
              << " found" << std::endl;
    return kExitCheckFailed;
  }

  ~Linter() {
    if (lua_ != nullptr) lua_close(lua_);
  }

 private:
  void Report(const std::string& file, const std::string& text) {
    // Prefixes the file, giving lines of the form "path: text".
    problems_.push_back({file, file + ": " + text});
  }
  // `text` already names its file (Lua's and the JSON reader's messages do).
  void ReportLocated(const std::string& file, const std::string& text) {
    problems_.push_back({file, text});
  }

  // Reads a JSON file; a problem is reported and null returned.
  const rapidjson::Document* ReadJson(const std::string& path) {
    // Each document lives in its own heap allocation, so pointers handed out earlier stay valid as
    // documents_ grows.
    auto document = std::make_unique<rapidjson::Document>();
    std::string problem;
    if (!TryReadJsonFile(path, *document, problem)) {
      ReportLocated(path, problem);
      return nullptr;
    }
    documents_.push_back(std::move(document));
    return documents_.back().get();
  }

  // The component types, each run as the engine runs it, in a state that has
  // the API (a type file may call it while it loads) and nothing of a game.
  void LoadComponentTypes() {
    lua_ = luaL_newstate();
    luaL_openlibs(lua_);
    RegisterScriptingApi(lua_);
    for (const NativeComponentType& native : NativeComponentTypes()) {
      types_[native.name].fields = NativeTypeFields(lua_, native.name.c_str());
    }
    const std::string folder = GameFolder::kComponentTypes.folder;
    for (const std::string& file : ListGameFolder(folder)) {
      const std::string path = folder + "/" + file;
      const std::string stem = fs::path(file).stem().string();
      // The entry exists before the file runs, so a type whose file fails is still known:
      // components naming it are not reported as unknown, and with no fields their overrides go
      // unjudged.
      TypeInfo& type = types_[stem];
      std::string source;
      std::string reason;
      if (!RunComponentTypeFile(lua_, path, source, reason)) {
        // One line: Lua's message without its traceback. It names the file; a
        // file that cannot be read is named here.
        reason = reason.substr(0, reason.find('\n'));
        // Prefix test: a reason that already begins with the path is kept as it is; any other
        // reason gets the path put in front.
        if (reason.rfind(path, 0) == 0) {
          ReportLocated(path, reason);
        } else {
          Report(path, reason);
        }
        continue;
      }
      // Both paths clear the stack with lua_settop, so each file starts from an empty stack.
      if (lua_getglobal(lua_, stem.c_str()) != LUA_TTABLE) {  // stack: value
        Report(path, "defines no global table named " + stem);
        lua_settop(lua_, 0);
        continue;
      }
      type.fields = LuaTypeFields(lua_, -1, source);
      // Each pair is a function defined on the table and the callback name it most resembles.
      for (const auto& [function_name, meant] : MisspeltCallbacks(lua_, -1)) {
        Report(path, stem + "." + function_name + " is not a callback the engine calls; did you "
                                                   "mean " + meant + "?");
      }
      lua_settop(lua_, 0);
    }
  }

  // Every entry of the template folder is a template named by its stem, as the
  // engine reads them.
  void ReadTemplates() {
    const std::string folder = GameFolder::kActorTemplates.folder;
    for (const std::string& file : ListGameFolder(folder)) {
      const std::string path = folder + "/" + file;
      // The entry is made even when the file fails to read, leaving record null, so actors naming
      // this template are not also reported as naming an unknown one.
      TemplateInfo& info = templates_[fs::path(file).stem().string()];
      info.path = path;
      const rapidjson::Document* document = ReadJson(path);
      if (document == nullptr) continue;
      if (!document->IsObject()) {
        Report(path, "a template must be an object");
        continue;
      }
      info.record = document;
    }
  }

  void CheckGameConfig() {
    const char* path = GameFolder::kGameConfig;
    // Unlike start-up, which ends the run here, the linter records the problem and carries on.
    if (!GameFileExists(path)) {
      Report(path, "missing");
      return;
    }
    const rapidjson::Document* game = ReadJson(path);
    if (game == nullptr) return;
    if (!game->IsObject()) {
      Report(path, "must be an object");
    } else if (!game->HasMember("initial_scene")) {
      Report(path, "initial_scene unspecified");
    } else if (!(*game)["initial_scene"].IsString()) {
      Report(path, "initial_scene must be a string");
    } else {
      CheckName("scene", (*game)["initial_scene"].GetString(), GameFolder::kScenes, path,
                "initial_scene: ");
    }
  }

  void CheckRenderingConfig() {
    const char* path = GameFolder::kRenderingConfig;
    if (!GameFileExists(path)) return;
    const rapidjson::Document* rendering = ReadJson(path);
    // Only whether the file is an object is judged; its keys are not.
    if (rendering != nullptr && !rendering->IsObject()) Report(path, "must be an object");
  }

  void CheckScenes() {
    for (const std::string& name : GameFolder::ResourceNames(GameFolder::kScenes)) {
      const std::string path = GameFolder::ResourcePath(GameFolder::kScenes, name);
      const rapidjson::Document* scene = ReadJson(path);
      if (scene == nullptr) continue;
      // A scene that is not an object, lacks actors or whose actors are not an array gets this one
      // message.
      if (!scene->IsObject() || !scene->HasMember("actors") || !(*scene)["actors"].IsArray()) {
        Report(path, "actors must be an array");
        continue;
      }
      // Numbered from 1 over every record, objects or not, so "actor #3" is the third entry of the
      // array.
      int place = 0;
      for (const auto& record : (*scene)["actors"].GetArray()) {
        CheckActor(record, path, "actor #" + std::to_string(++place));
      }
    }
  }

  void CheckName(const char* kind, const std::string& name,
                 const GameFolder::ResourceFolder& folder, const std::string& path,
                 const std::string& where) {
    const std::vector<std::string> names = GameFolder::ResourceNames(folder);
    // Exact, case-sensitive match; otherwise MissingNameNote builds the message from every name in
    // the folder.
    if (std::find(names.begin(), names.end(), name) != names.end()) return;
    Report(path, where + MissingNameNote(kind, name, names));
  }

  // The types of a template's components by key, through the templates it is
  // built on; null when the template is unknown or a loop.
  bool TemplateComponentTypes(const std::string& name, std::map<std::string, std::string>& types,
                              int depth = 0) {
    // Past kTemplateDepth levels the walk stops; only the outermost lookup's result reaches the
    // caller. Example: Enemy built on Base fills `types` with Base's components first, then
    // Enemy's overwrite the same keys, so the nearest template's type wins.
    auto found = templates_.find(name);
    if (found == templates_.end() || depth > kTemplateDepth) return false;
    const rapidjson::Value* record = found->second.record;
    // A template whose file did not read as an object counts as known; its problem was reported by
    // ReadTemplates.
    if (record == nullptr) return true;
    if (record->HasMember("template") && (*record)["template"].IsString()) {
      TemplateComponentTypes((*record)["template"].GetString(), types, depth + 1);
    }
    if (record->HasMember("components") && (*record)["components"].IsObject()) {
      for (const auto& member : (*record)["components"].GetObject()) {
        if (member.value.IsObject() && member.value.HasMember("type") &&
            member.value["type"].IsString()) {
          types[member.name.GetString()] = member.value["type"].GetString();
        }
      }
    }
    return true;
  }

  // An actor record of a scene (`label` "actor #N") or a template's root ("").
  void CheckActor(const rapidjson::Value& record, const std::string& path, std::string label) {
    if (!record.IsObject()) {
      Report(path, label + ": an actor record must be an object");
      return;
    }
    if (record.HasMember("name")) {
      if (record["name"].IsString()) {
        label = "actor \"" + std::string(record["name"].GetString()) + "\"";
      } else {
        Report(path, label + ": name must be a string");
      }
    }
    // Template roots have no label, so their messages start with the field alone.
    const std::string prefix = label.empty() ? "" : label + ", ";
    std::map<std::string, std::string> inherited;
    if (record.HasMember("template")) {
      if (!record["template"].IsString()) {
        Report(path, prefix + "template must be a string");
      } else if (!TemplateComponentTypes(record["template"].GetString(), inherited)) {
        std::vector<std::string> names;
        for (const auto& [name, info] : templates_) names.push_back(name);
        Report(path, (label.empty() ? "" : label + ": ") +
                         MissingNameNote("template", record["template"].GetString(), names));
      }
    }
    if (!record.HasMember("components")) return;
    if (!record["components"].IsObject()) {
      Report(path, prefix + "components must be an object");
      return;
    }
    for (const auto& member : record["components"].GetObject()) {
      const std::string where = prefix + "component \"" + member.name.GetString() + "\"";
      if (!member.value.IsObject()) {
        Report(path, where + ": must be an object");
        continue;
      }
      // operator[] yields an empty string for a key no template supplies, which makes
      // CheckComponent require the entry's own type.
      CheckComponent(member.value, path, where, inherited[member.name.GetString()]);
    }
  }

  void CheckComponent(const rapidjson::Value& entry, const std::string& path,
                      const std::string& where, std::string type_name) {
    // A template's component under the key keeps its type, whatever the entry says.
    if (type_name.empty()) {
      if (!entry.HasMember("type")) {
        Report(path, where + ": has no type");
        return;
      }
      if (!entry["type"].IsString()) {
        Report(path, where + ": type must be a string");
        return;
      }
      type_name = entry["type"].GetString();
    }
    auto type = types_.find(type_name);
    if (type == types_.end()) {
      std::vector<std::string> names;
      // Every known type name, native ones included, is offered as a candidate.
      for (const auto& [name, info] : types_) names.push_back(name);
      Report(path, where + ": " + MissingNameNote("component type", type_name, names));
      return;
    }
    for (const auto& member : entry.GetObject()) {
      const std::string field = member.name.GetString();
      // Arrays and objects are rejected before the field name is judged, so such a field gets only
      // this message.
      if (member.value.IsArray() || member.value.IsObject()) {
        Report(path, where + ": " + field + " is an array or object, which components cannot hold");
        continue;
      }
      // Fields are judged only when the type's file loaded.
      if (type->second.fields) {
        const std::string note = UnknownFieldNote(type_name, *type->second.fields, field);
        if (!note.empty()) Report(path, where + ": " + note);
      }
      // Empty strings and non-strings are never checked against resource folders.
      if (member.value.IsString() && member.value.GetStringLength() > 0) {
        CheckNamedResource(field, member.value.GetString(), path, where);
      }
    }
  }

  void CheckNamedResource(const std::string& field, const std::string& value,
                          const std::string& path, const std::string& where) {
    std::string lower = field;
    // The unsigned char cast keeps tolower's argument in its defined range for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const NamedResource& resource : kNamedResources) {
      if (lower.ends_with(resource.suffix)) {
        CheckName(resource.kind, value, resource.folder, path, where + ": " + field + ": ");
        return;
      }
    }
  }

  lua_State* lua_ = nullptr;
  // Ordered maps: candidate lists come out in name order and templates are checked alphabetically.
  std::map<std::string, TypeInfo> types_;
  std::map<std::string, TemplateInfo> templates_;
  std::vector<std::unique_ptr<rapidjson::Document>> documents_;
  std::vector<Problem> problems_;
};
}  // namespace

int LintGame(const std::string& game_dir) {
  // Used only in messages, so an empty argument reads as the current folder.
  const std::string shown = game_dir.empty() ? "." : game_dir;
  // Changes the process's working folder, so the relative GameFolder paths used from here on
  // resolve inside the game; it is not changed back.
  if (!game_dir.empty() && chdir(game_dir.c_str()) != 0) {
    std::cerr << "troupe: cannot enter the game folder " << game_dir << ": "
              << std::strerror(errno) << std::endl;
    return kExitMisuse;
  }
  std::error_code ec;
  // The error_code overload does not throw; a folder that cannot be examined counts as not a
  // folder.
  if (!fs::is_directory(GameFolder::kResources, ec)) {
    std::cerr << "troupe: " << shown << " holds no game (no " << GameFolder::kResources
              << " folder)" << std::endl;
    return kExitMisuse;
  }
  // A temporary: its destructor closes the Lua state once Run returns.
  return Linter().Run();
}
