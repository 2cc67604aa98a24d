#pragma once
#include <cstdio>
#include <string>

#include <rapidjson/document.h>

// Parses the rest of `file` into `document` exactly as ReadJsonFile does;
// false on a parse error. Does not close `file`.
bool ParseJsonStream(FILE* file, rapidjson::Document& document);

// Parses a JSON resource file into `document` with strict default flags.
// Returns only on success: a parse error prints "error parsing json at [path]"
// and ends the process.
void ReadJsonFile(const std::string& path, rapidjson::Document& document);

// ReadJsonFile for a checker that goes on after a problem: false, with
// `problem` saying "cannot read PATH" or "PATH:line:column: reason", instead of
// the exit.
bool TryReadJsonFile(const std::string& path, rapidjson::Document& document, std::string& problem);

// Typed reads for resource documents. A value of the wrong JSON type is a content
// error: it prints "error: <what> in <path> must be <kind>" and ends the process.
const char* JsonString(const rapidjson::Value& value, const char* what, const std::string& path);
int JsonInt(const rapidjson::Value& value, const char* what, const std::string& path);
bool JsonBool(const rapidjson::Value& value, const char* what, const std::string& path);
const rapidjson::Value& JsonObject(const rapidjson::Value& value, const char* what, const std::string& path);
const rapidjson::Value& JsonArray(const rapidjson::Value& value, const char* what, const std::string& path);
// That message, for a reader that reports the problem later than it reads the value.
std::string JsonTypeMessage(const char* what, const std::string& path, const char* kind);
