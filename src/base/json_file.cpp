#include "base/game_files.h"
#include "base/json_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>

#include "base/process_exit.h"

namespace {
constexpr size_t kReadBufferSize = 65536;

// "path:line:column: reason" for a parse error at byte `offset`: lines count
// line breaks before it, columns count bytes from the line's start, both from 1.
std::string ParseErrorPlace(const std::string& path, size_t offset,
                            rapidjson::ParseErrorCode code) {
  size_t line = 1;
  size_t column = 1;
  // Read again from the start; only a regular file reads the same twice.
  if (GameFileKindOf(path) != GameFileKind::kRegularFile) {
    return path + ": at byte " + std::to_string(offset) + ": " + rapidjson::GetParseError_En(code);
  }
  if (FILE* file = OpenGameFile(path)) {
    char chunk[4096];
    size_t read_so_far = 0;
    while (read_so_far < offset) {
      const size_t wanted = std::min(sizeof(chunk), offset - read_so_far);
      const size_t got = std::fread(chunk, 1, wanted, file);
      if (got == 0) break;
      for (size_t i = 0; i < got; ++i) {
        if (chunk[i] == '\n') {
          ++line;
          column = 1;
        } else {
          ++column;
        }
      }
      read_so_far += got;
    }
    std::fclose(file);
  }
  return path + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " +
         rapidjson::GetParseError_En(code);
}

[[noreturn]] void WrongType(const char* what, const std::string& path, const char* kind) {
  ExitWithMessage(JsonTypeMessage(what, path, kind));
}
}  // namespace

std::string JsonTypeMessage(const char* what, const std::string& path, const char* kind) {
  return "error: " + std::string(what) + " in " + path + " must be " + kind + "\n";
}

bool ParseJsonStream(FILE* file, rapidjson::Document& document) {
  static char buffer[kReadBufferSize];
  rapidjson::FileReadStream stream(file, buffer, sizeof(buffer));
  // The iterative parser accepts exactly what the default one does, but deep
  // nesting cannot overflow the stack.
  document.ParseStream<rapidjson::kParseIterativeFlag>(stream);
  return !document.HasParseError();
}

bool TryReadJsonFile(const std::string& path, rapidjson::Document& document,
                     std::string& problem) {
  // A directory, a FIFO or a device is not a file to parse: treat it, and any
  // file we may not read, as unreadable rather than as bad JSON.
  FILE* file = OpenGameFile(path);
  if (file == nullptr) {
    problem = "cannot read " + path;
    return false;
  }
  const bool parsed = ParseJsonStream(file, document);
  std::fclose(file);
  if (!parsed) {
    problem = ParseErrorPlace(path, document.GetErrorOffset(), document.GetParseError());
  }
  return parsed;
}

void ReadJsonFile(const std::string& path, rapidjson::Document& document) {
  std::string problem;
  if (TryReadJsonFile(path, document, problem)) return;
  if (!document.HasParseError()) ExitWithMessage("error: cannot read " + path + "\n");
  ExitWithMessage("error parsing json at [" + path + "]\n", "note: " + problem);
}

const char* JsonString(const rapidjson::Value& value, const char* what, const std::string& path) {
  if (!value.IsString()) WrongType(what, path, "a string");
  return value.GetString();
}

int JsonInt(const rapidjson::Value& value, const char* what, const std::string& path) {
  if (!value.IsInt()) WrongType(what, path, "an integer");
  return value.GetInt();
}

bool JsonBool(const rapidjson::Value& value, const char* what, const std::string& path) {
  if (!value.IsBool()) WrongType(what, path, "a boolean");
  return value.GetBool();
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
