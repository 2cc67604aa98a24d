#include "scripting/lua_binding.h"

#include <cstdio>

namespace luab {

std::string ErrorText(lua_State* L, int index) {
  if (lua_gettop(L) < (index < 0 ? -index : index) || lua_isnone(L, index)) return "missing error";
  return Stack<std::string>::Get(L, index);  // a string or a number as text, else ""
}

const char* TypeNameAt(lua_State* L, int index) {
  if (luaL_getmetafield(L, index, "__name") == LUA_TSTRING) {  // stack: name
    const char* name = lua_tostring(L, -1);
    lua_pop(L, 1);  // the name stays alive in the metatable
    return name;
  }
  if (lua_type(L, index) == LUA_TLIGHTUSERDATA) return "light userdata";
  return luaL_typename(L, index);
}

namespace {
int ThrowOnPanic(lua_State* L) {
  std::string message = ErrorText(L, -1);
  lua_settop(L, 0);
  throw LuaException(message);
}
}  // namespace

void EnableExceptions(lua_State* L) { lua_atpanic(L, &ThrowOnPanic); }

bool TryCall(lua_State* L, int nargs, int nresults, std::string& error, lua_CFunction handler) {
  int handler_index = 0;
  if (handler != nullptr) {
    handler_index = lua_gettop(L) - nargs;  // the function's slot
    lua_pushcfunction(L, handler);          // stack: function, args, handler
    lua_insert(L, handler_index);           // stack: handler, function, args
  }
  const int status = lua_pcall(L, nargs, nresults, handler_index);  // stack: [handler], results | error
  if (handler_index != 0) lua_remove(L, handler_index);              // stack: results | error
  if (status == LUA_OK) return true;
  error = ErrorText(L, -1);
  lua_pop(L, 1);  // stack: (as before the function was pushed)
  return false;
}

void ProtectedCall(lua_State* L, int nargs, int nresults) {
  std::string error;
  if (!TryCall(L, nargs, nresults, error)) throw LuaException(std::move(error));
}

// ---------------------------------------------------------------------------
// LuaRef

namespace {
lua_State* MainThread(lua_State* L) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_MAINTHREAD);  // stack: main
  lua_State* main = lua_tothread(L, -1);
  lua_pop(L, 1);
  return main;
}
}  // namespace

LuaRef::LuaRef(lua_State* L) : L_(L == nullptr ? nullptr : MainThread(L)) {}

LuaRef::LuaRef(const LuaRef& other) : L_(other.L_) {
  if (L_ != nullptr && other.ref_ != LUA_REFNIL && other.ref_ != LUA_NOREF) {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, other.ref_);  // stack: value
    ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);          // stack: (empty)
  }
}

LuaRef::LuaRef(LuaRef&& other) noexcept : L_(other.L_), ref_(other.ref_) {
  other.ref_ = LUA_REFNIL;
}

LuaRef& LuaRef::operator=(const LuaRef& other) {
  if (this != &other) {
    LuaRef copy(other);
    *this = std::move(copy);
  }
  return *this;
}

LuaRef& LuaRef::operator=(LuaRef&& other) noexcept {
  if (this != &other) {
    if (L_ != nullptr) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
    L_ = other.L_;
    ref_ = other.ref_;
    other.ref_ = LUA_REFNIL;
  }
  return *this;
}

LuaRef::~LuaRef() {
  if (L_ != nullptr) luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
}

LuaRef LuaRef::FromStack(lua_State* L, int index) {
  lua_pushvalue(L, index);  // stack: value
  return PopFromStack(L);
}

LuaRef LuaRef::PopFromStack(lua_State* L) {
  LuaRef result(L);
  result.ref_ = luaL_ref(L, LUA_REGISTRYINDEX);  // pops; nil gives LUA_REFNIL (the registry is shared)
  return result;
}

LuaRef LuaRef::NewTable(lua_State* L, int fields) {
  lua_createtable(L, 0, fields);  // stack: table
  return PopFromStack(L);
}

LuaRef LuaRef::Global(lua_State* L, const char* name) {
  lua_getglobal(L, name);  // stack: value
  return PopFromStack(L);
}

void LuaRef::Push() const {
  if (L_ == nullptr) return;
  lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);  // LUA_REFNIL pushes nil
}

void LuaRef::PushTo(lua_State* L) const {
  if (L_ == nullptr) {
    lua_pushnil(L);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);  // threads of one state share the registry
  }
}

int LuaRef::Type() const {
  if (L_ == nullptr) return LUA_TNIL;
  int type = lua_rawgeti(L_, LUA_REGISTRYINDEX, ref_);
  lua_pop(L_, 1);
  return type;
}

namespace {
// upvalues: none; stack: object, key
int GetFieldUnprotected(lua_State* L) {
  lua_gettable(L, 1);  // stack: object, value
  return 1;
}

// stack: object, key, value
int SetFieldUnprotected(lua_State* L) {
  lua_settable(L, 1);
  return 0;
}

// stack: a, b
int CompareUnprotected(lua_State* L) {
  lua_pushboolean(L, lua_compare(L, 1, 2, LUA_OPEQ));
  return 1;
}
}  // namespace

LuaRef LuaRef::Get(const char* key) const {
  lua_pushcfunction(L_, &GetFieldUnprotected);  // stack: f
  Push();                                        // stack: f, object
  lua_pushstring(L_, key);                       // stack: f, object, key
  ProtectedCall(L_, 2, 1);                       // stack: value
  return PopFromStack(L_);
}

void LuaRef::SetRef(const char* key, const LuaRef& value) const {
  lua_pushcfunction(L_, &SetFieldUnprotected);  // stack: f
  Push();                                        // stack: f, object
  lua_pushstring(L_, key);                       // stack: f, object, key
  value.Push();                                  // stack: f, object, key, value
  ProtectedCall(L_, 3, 0);
}

std::string LuaRef::ToString() const {
  if (L_ == nullptr) return std::string();
  Push();  // stack: value
  std::string result = Stack<std::string>::Get(L_, -1);
  lua_pop(L_, 1);
  return result;
}

bool LuaRef::Equals(const LuaRef& other) const {
  lua_pushcfunction(L_, &CompareUnprotected);  // stack: f
  Push();                                       // stack: f, a
  other.Push();                                 // stack: f, a, b
  ProtectedCall(L_, 2, 1);                      // stack: result
  bool equal = lua_toboolean(L_, -1) != 0;
  lua_pop(L_, 1);
  return equal;
}

bool LuaRef::RawEquals(const LuaRef& other) const {
  Push();        // stack: a
  other.Push();  // stack: a, b
  bool equal = lua_rawequal(L_, -1, -2) != 0;
  lua_pop(L_, 2);
  return equal;
}

// ---------------------------------------------------------------------------
// Id userdata

void PushIdUserdata(lua_State* L, const char* name, int id) {
  luaL_getmetatable(L, name);                      // stack: mt
  if (lua_getfield(L, -1, "instances") != LUA_TTABLE) {  // stack: mt, instances | nil
    lua_pop(L, 1);                                 // stack: mt
    lua_newtable(L);                               // stack: mt, instances
    lua_createtable(L, 0, 1);                      // stack: mt, instances, weak
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");                 // stack: mt, instances, weak
    lua_setmetatable(L, -2);                       // stack: mt, instances
    lua_pushvalue(L, -1);                          // stack: mt, instances, instances
    lua_setfield(L, -3, "instances");              // stack: mt, instances
  }
  if (lua_rawgeti(L, -1, id) == LUA_TNIL) {        // stack: mt, instances, userdata | nil
    lua_pop(L, 1);                                 // stack: mt, instances
    auto* box = static_cast<IdBox*>(lua_newuserdatauv(L, sizeof(IdBox), 0));
    box->id = id;                                  // stack: mt, instances, userdata
    lua_pushvalue(L, -3);                          // stack: mt, instances, userdata, mt
    lua_setmetatable(L, -2);                       // stack: mt, instances, userdata
    lua_pushvalue(L, -1);                          // stack: mt, instances, userdata, userdata
    lua_rawseti(L, -3, id);                        // stack: mt, instances, userdata
  }
  lua_replace(L, -3);                              // stack: userdata, instances
  lua_pop(L, 1);                                   // stack: userdata
}

// ---------------------------------------------------------------------------
// Registration and errors

namespace detail {

namespace {
// One recorded error at a time: it is raised before any other Lua code runs.
// Static, so that nothing of it is on the stack Lua unwinds; its storage is
// reused from one error to the next.
struct RecordedError {
  int argument_index = 0;  // 0: a plain error
  std::string message;
};
RecordedError recorded_error;

void CopyMessage(const char* message) { recorded_error.message.assign(message); }
}  // namespace

void RecordArgumentError(const ArgumentError& error) {
  recorded_error.argument_index = error.index();
  CopyMessage(error.what());
}

void RecordError(const char* message) {
  recorded_error.argument_index = 0;
  CopyMessage(message);
}

int RaiseRecordedError(lua_State* L) {
  if (recorded_error.argument_index > 0) {
    luaL_argerror(L, recorded_error.argument_index, recorded_error.message.c_str());
  }
  luaL_error(L, "%s", recorded_error.message.c_str());
  std::abort();  // luaL_error does not return
}

namespace {
// The registry holds, per class name, the metatable (luaL_newmetatable) whose
// fields "methods", "getters" and "setters" are tables of C functions.

// __index of instances. stack: self, key
int InstanceIndex(lua_State* L) {
  lua_getmetatable(L, 1);              // stack: self, key, mt
  lua_getfield(L, -1, "methods");      // stack: self, key, mt, methods
  lua_pushvalue(L, 2);                 // stack: self, key, mt, methods, key
  if (lua_rawget(L, -2) != LUA_TNIL) return 1;  // stack: ..., method
  lua_pop(L, 2);                       // stack: self, key, mt
  lua_getfield(L, -1, "getters");      // stack: self, key, mt, getters
  lua_pushvalue(L, 2);                 // stack: self, key, mt, getters, key
  if (lua_rawget(L, -2) == LUA_TNIL) return 1;  // no such member: nil
  auto getter = lua_tocfunction(L, -1);
  lua_settop(L, 2);                    // stack: self, key
  return getter(L);
}

// __newindex of instances. stack: self, key, value
int InstanceNewIndex(lua_State* L) {
  lua_getmetatable(L, 1);          // stack: self, key, value, mt
  lua_getfield(L, -1, "setters");  // stack: self, key, value, mt, setters
  lua_pushvalue(L, 2);             // stack: ..., setters, key
  if (lua_rawget(L, -2) == LUA_TNIL) {
    return luaL_error(L, "No writable member '%s'", lua_tostring(L, 2));
  }
  auto setter = lua_tocfunction(L, -1);
  lua_settop(L, 3);  // stack: self, key, value
  return setter(L);
}

// __newindex of namespace and class tables. stack: table, key, value
int RefuseNewMember(lua_State* L) {
  return luaL_error(L, "No writable member '%s'", lua_tostring(L, 2));
}

// Pushes the metatable of the global table `name`, creating the global (an empty
// table whose metatable's __index holds the functions) when it does not exist.
void PushGlobalTableMetatable(lua_State* L, const char* name) {
  if (lua_getglobal(L, name) != LUA_TTABLE) {  // stack: old
    lua_pop(L, 1);
    lua_newtable(L);                           // stack: table
    lua_pushvalue(L, -1);                      // stack: table, table
    lua_setglobal(L, name);                    // stack: table
  }
  if (!lua_getmetatable(L, -1)) {              // stack: table, [mt]
    lua_newtable(L);                           // stack: table, mt
    lua_newtable(L);                           // stack: table, mt, functions
    lua_setfield(L, -2, "__index");            // stack: table, mt
    lua_pushcfunction(L, &RefuseNewMember);
    lua_setfield(L, -2, "__newindex");         // stack: table, mt
    lua_pushvalue(L, -1);                      // stack: table, mt, mt
    lua_setmetatable(L, -3);                   // stack: table, mt
  }
  lua_remove(L, -2);                           // stack: mt
}
}  // namespace

void CreateClassMetatable(lua_State* L, const char* name, lua_CFunction collect) {
  luaL_newmetatable(L, name);  // stack: mt (sets __name)
  for (const char* table : {"methods", "getters", "setters"}) {
    lua_newtable(L);
    lua_setfield(L, -2, table);
  }
  lua_pushcfunction(L, &InstanceIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &InstanceNewIndex);
  lua_setfield(L, -2, "__newindex");
  lua_pushcfunction(L, collect);
  lua_setfield(L, -2, "__gc");
  lua_pop(L, 1);  // stack: (empty)
  PushGlobalTableMetatable(L, name);  // the class table; stack: mt
  lua_pop(L, 1);
}

void AddToClassTable(lua_State* L, const char* name, const char* table, const char* key,
                     lua_CFunction function) {
  luaL_getmetatable(L, name);      // stack: mt
  lua_getfield(L, -1, table);      // stack: mt, table
  lua_pushcfunction(L, function);  // stack: mt, table, f
  lua_setfield(L, -2, key);        // stack: mt, table
  lua_pop(L, 2);
}

void SetClassMetamethod(lua_State* L, const char* name, const char* key,
                        lua_CFunction function) {
  luaL_getmetatable(L, name);      // stack: mt
  lua_pushcfunction(L, function);  // stack: mt, f
  lua_setfield(L, -2, key);        // stack: mt
  lua_pop(L, 1);
}

void SetClassConstructor(lua_State* L, const char* name, lua_CFunction function) {
  PushGlobalTableMetatable(L, name);  // stack: mt
  lua_pushcfunction(L, function);     // stack: mt, f
  lua_setfield(L, -2, "__call");      // stack: mt
  lua_pop(L, 1);
}

void AddNamespaceFunction(lua_State* L, const char* space, const char* key,
                          lua_CFunction function) {
  PushGlobalTableMetatable(L, space);  // stack: mt
  lua_getfield(L, -1, "__index");      // stack: mt, functions
  lua_pushcfunction(L, function);      // stack: mt, functions, f
  lua_setfield(L, -2, key);            // stack: mt, functions
  lua_pop(L, 2);
}

}  // namespace detail
}  // namespace luab
