#include "core/json_file.h"

#include <cstdio>
#include <iostream>

#include <rapidjson/filereadstream.h>

#include "core/process_exit.h"
#include "core/regular_file.h"

namespace {
constexpr size_t kReadBufferSize = 65536;

[[noreturn]] void WrongType(const char* what, const std::string& path, const char* kind) {
  ExitWithMessage("error: " + std::string(what) + " in " + path + " must be " + kind + "\n");
}
}  // namespace

bool ParseJsonStream(FILE* file, rapidjson::Document& document) {
  static char buffer[kReadBufferSize];
  rapidjson::FileReadStream stream(file, buffer, sizeof(buffer));
  // The iterative parser accepts exactly what the default one does, but deep
  // nesting cannot overflow the stack.
  document.ParseStream<rapidjson::kParseIterativeFlag>(stream);
  return !document.HasParseError();
}

void ReadJsonFile(const std::string& path, rapidjson::Document& document) {
  // A directory, a FIFO or a device is not a file to parse: treat it, and any
  // file we may not read, as unreadable rather than as bad JSON.
  FILE* file = OpenRegularFile(path);
  if (file == nullptr) {
    ExitWithMessage("error: cannot read " + path + "\n");
  }
  const bool parsed = ParseJsonStream(file, document);
  std::fclose(file);
  if (!parsed) {
    ExitWithMessage("error parsing json at [" + path + "]\n");
  }
}

const char* JsonString(const rapidjson::Value& value, const char* what, const std::string& path) {
  if (!value.IsString()) WrongType(what, path, "a string");
  return value.GetString();
}

int JsonInt(const rapidjson::Value& value, const char* what, const std::string& path) {
  if (!value.IsInt()) WrongType(what, path, "an integer");
  return value.GetInt();
}

const rapidjson::Value& JsonObject(const rapidjson::Value& value, const char* what,
                                   const std::string& path) {
  if (!value.IsObject()) WrongType(what, path, "an object");
  return value;
}

const rapidjson::Value& JsonArray(const rapidjson::Value& value, const char* what,
                                  const std::string& path) {
  if (!value.IsArray()) WrongType(what, path, "an array");
  return value;
}
