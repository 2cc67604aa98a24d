#include "scripting/lua_json.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <rapidjson/reader.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <lua.hpp>

namespace {
using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>,
                                     rapidjson::CrtAllocator, rapidjson::kWriteValidateEncodingFlag>;

// A table key as it is written: an integer, or a string.
struct TableKey {
  bool is_integer = false;
  lua_Integer integer = 0;
  std::string text;
};

// "-12", "0", "7": the one way an integer is written, so a name that reads as
// one and an integer key cannot both mean the same member.
bool ReadsAsInteger(std::string_view text, lua_Integer& value) {
  if (text.empty() || text.size() > 20) return false;
  size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size()) return false;
  if (text[start] == '0' && text.size() > start + 1) return false;
  if (text == "-0") return false;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  errno = 0;
  const std::string copy(text);
  const long long parsed = std::strtoll(copy.c_str(), nullptr, 10);
  if (errno == ERANGE) return false;
  value = parsed;
  return true;
}

class Encoder {
 public:
  Encoder(lua_State* L, size_t max_bytes) : L_(L), max_bytes_(max_bytes), writer_(buffer_) {}

  std::string Encode(int index) {
    Value(lua_absindex(L_, index), "value", 0);
    return std::string(buffer_.GetString(), buffer_.GetSize());
  }

 private:
  [[noreturn]] void Refuse(const std::string& what, const std::string& where) {
    throw std::runtime_error("cannot save " + what + " at " + where);
  }

  [[noreturn]] void TooLarge() {
    throw std::runtime_error("cannot save a value larger than " +
                             std::to_string(max_bytes_ / (1024 * 1024)) + " MB as JSON");
  }

  void CheckSize() {
    if (buffer_.GetSize() > max_bytes_) TooLarge();
  }

  void Value(int index, const std::string& where, int depth) {
    switch (lua_type(L_, index)) {
      case LUA_TNIL: writer_.Null(); break;
      case LUA_TBOOLEAN: writer_.Bool(lua_toboolean(L_, index) != 0); break;
      case LUA_TNUMBER:
        if (lua_isinteger(L_, index)) {
          writer_.Int64(lua_tointeger(L_, index));
        } else if (const double number = lua_tonumber(L_, index); !writer_.Double(number)) {
          Refuse(std::isnan(number) ? "nan" : number > 0 ? "inf" : "-inf", where);
        }
        break;
      case LUA_TSTRING: String(index, where); break;
      case LUA_TTABLE: Table(index, where, depth + 1); break;
      default: Refuse(std::string("a ") + luaL_typename(L_, index), where);
    }
    CheckSize();
  }

  void String(int index, const std::string& where) {
    size_t length = 0;
    const char* text = lua_tolstring(L_, index, &length);
    // The escaped text is never shorter than the string: refuse before copying it.
    if (length > max_bytes_) TooLarge();
    if (!writer_.String(text, static_cast<rapidjson::SizeType>(length))) {
      Refuse("a string that is not UTF-8 text", where);
    }
  }

  void Table(int index, const std::string& where, int depth) {
    if (depth > kMaxJsonValueDepth) {
      Refuse("tables nested more than " + std::to_string(kMaxJsonValueDepth) + " deep", where);
    }
    const void* identity = lua_topointer(L_, index);
    if (std::find(open_tables_.begin(), open_tables_.end(), identity) != open_tables_.end()) {
      Refuse("a table that holds itself", where);
    }
    luaL_checkstack(L_, 4, "saving a deeply nested table");
    const std::vector<TableKey> keys = Keys(index, where);
    open_tables_.push_back(identity);
    const bool sequence = !keys.empty() && keys.back().is_integer && keys.front().integer == 1 &&
                          keys.back().integer == static_cast<lua_Integer>(keys.size());
    if (sequence) {
      writer_.StartArray();
    } else {
      writer_.StartObject();
    }
    for (const TableKey& key : keys) {
      std::string inner;
      if (key.is_integer) {
        lua_rawgeti(L_, index, key.integer);  // stack: ..., value
        inner = where + "[" + std::to_string(key.integer) + "]";
        if (!sequence) {
          const std::string name = std::to_string(key.integer);
          writer_.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        }
      } else {
        lua_pushlstring(L_, key.text.data(), key.text.size());  // stack: ..., key
        lua_rawget(L_, index);                                  // stack: ..., value
        inner = where + "." + key.text;
        if (!writer_.Key(key.text.data(), static_cast<rapidjson::SizeType>(key.text.size()))) {
          lua_pop(L_, 1);
          Refuse("a key that is not UTF-8 text", where);
        }
      }
      Value(lua_gettop(L_), inner, depth);
      lua_pop(L_, 1);  // stack: ...
    }
    if (sequence) {
      writer_.EndArray();
    } else {
      writer_.EndObject();
    }
    open_tables_.pop_back();
  }

  // The table's keys, integers ascending first, then strings in byte order.
  std::vector<TableKey> Keys(int index, const std::string& where) {
    std::vector<TableKey> keys;
    lua_pushnil(L_);  // stack: ..., nil
    while (lua_next(L_, index) != 0) {  // stack: ..., key, value
      TableKey key;
      const int type = lua_type(L_, -2);
      if (type == LUA_TNUMBER && lua_isinteger(L_, -2)) {
        key.is_integer = true;
        key.integer = lua_tointeger(L_, -2);
      } else if (type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L_, -2, &length);
        key.text.assign(text, length);
        lua_Integer as_integer = 0;
        if (ReadsAsInteger(key.text, as_integer)) {
          lua_pop(L_, 2);
          Refuse("the string key \"" + key.text + "\" (it would load as the integer " +
                     key.text + ")",
                 where);
        }
      } else {
        const std::string kind = type == LUA_TNUMBER ? "the number key " +
                                                           std::string(lua_tostring(L_, -2))
                                                     : std::string("a ") + luaL_typename(L_, -2) +
                                                           " key";
        lua_pop(L_, 2);
        Refuse(kind, where);
      }
      keys.push_back(std::move(key));
      lua_pop(L_, 1);  // stack: ..., key
    }
    std::sort(keys.begin(), keys.end(), [](const TableKey& a, const TableKey& b) {
      if (a.is_integer != b.is_integer) return a.is_integer;
      return a.is_integer ? a.integer < b.integer : a.text < b.text;
    });
    return keys;
  }

  lua_State* L_;
  size_t max_bytes_;
  rapidjson::StringBuffer buffer_;
  JsonWriter writer_;
  std::vector<const void*> open_tables_;  // the tables between the root and here
};

// Builds the Lua value while RapidJSON reads, so no document is held: each
// container being read is a table on the Lua stack (an object's member name
// above it while its value is read). Numbers arrive as text: integers within a
// Lua integer become integers, others go through strtod, which rounds
// correctly, so a float reads back as the float that was written.
class LuaValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LuaValueBuilder> {
 public:
  explicit LuaValueBuilder(lua_State* L) : L_(L) {}

  bool Null() {
    lua_pushnil(L_);
    return Place();
  }
  bool Bool(bool value) {
    lua_pushboolean(L_, value ? 1 : 0);
    return Place();
  }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    const std::string_view number(text, length);
    lua_Integer integer = 0;
    if (ReadsAsInteger(number, integer)) {
      lua_pushinteger(L_, integer);
    } else {
      lua_pushnumber(L_, std::strtod(std::string(number).c_str(), nullptr));
    }
    return Place();
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    lua_pushlstring(L_, text, length);
    return Place();
  }
  bool StartObject() { return Open(false); }
  bool Key(const char* text, rapidjson::SizeType length, bool) {
    lua_Integer key = 0;
    if (ReadsAsInteger(std::string_view(text, length), key)) {
      lua_pushinteger(L_, key);  // stack: ..., table, key
    } else {
      lua_pushlstring(L_, text, length);
    }
    return true;
  }
  bool EndObject(rapidjson::SizeType) { return Close(); }
  bool StartArray() { return Open(true); }
  bool EndArray(rapidjson::SizeType) { return Close(); }

 private:
  struct Container {
    bool is_array;
    lua_Integer next_index;
  };

  bool Open(bool is_array) {
    if (containers_.size() >= static_cast<size_t>(kMaxJsonValueDepth)) return false;
    if (!lua_checkstack(L_, 4)) return false;
    lua_newtable(L_);  // stack: ..., table
    containers_.push_back({is_array, 1});
    return true;
  }

  bool Close() {
    containers_.pop_back();
    return Place();
  }

  // Puts the value on top into the container below it (the root stays).
  bool Place() {
    if (containers_.empty()) return true;
    Container& container = containers_.back();
    if (container.is_array) {
      lua_rawseti(L_, -2, container.next_index++);  // stack: ..., table
    } else {
      lua_rawset(L_, -3);  // stack: ..., table
    }
    return true;
  }

  lua_State* L_;
  std::vector<Container> containers_;
};
}  // namespace

std::string EncodeLuaValueAsJson(lua_State* L, int index, size_t max_bytes) {
  Encoder encoder(L, max_bytes);
  return encoder.Encode(index);
}

bool PushJsonAsLuaValue(lua_State* L, std::string_view text) {
  const int top = lua_gettop(L);
  // The iterative reader takes any nesting without recursion. A memory stream,
  // unlike a string stream, skips no byte-order mark, and reads a NUL byte as
  // the end: all of the text must have been read.
  rapidjson::MemoryStream stream(text.data(), text.size());
  rapidjson::Reader reader;
  LuaValueBuilder builder(L);
  const rapidjson::ParseResult result =
      reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                   rapidjson::kParseNumbersAsStringsFlag>(stream, builder);
  if (result.IsError() || stream.Tell() != text.size()) {
    lua_settop(L, top);
    return false;
  }
  return true;
}
