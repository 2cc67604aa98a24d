#pragma once
// Our small binding layer on the Lua C API: LuaRef, LuaException, conversions
// between Lua values and C++ types, and registration of namespaces and classes.
//
// How a class is registered (see api_*.cpp for every real one):
//
//   // Lua-owned: pointer userdata; collecting one frees the object it owns.
//   luab::Class<Rigidbody>(L, "Rigidbody", luab::Ownership::LuaOwned)
//       .Constructor()                                   // Rigidbody(): owned by Lua
//       .Method<&Rigidbody::GetPosition>("GetPosition")  // rb:GetPosition()
//       .Property<&Rigidbody::x>("x");                   // rb.x, rb.x = 3
//
//   // Small values: the userdata holds its own copy.
//   luab::Class<b2Vec2>(L, "Vector2", luab::Ownership::Value)
//       .Constructor<float, float>()
//       .Metamethod<&Vector2Add>("__add")
//       .StaticFunction<&Vector2Dot>("Dot");
//
//   luab::Namespace(L, "Debug").Function<&Debug_Log>("Log");
//
// Bound functions are plain C++ functions (or member functions); arguments and
// results are converted by luab::Stack<T>. A C++ exception leaving a bound
// function becomes a Lua error carrying its message; an argument that does not
// convert becomes Lua's own "bad argument" error. Both are raised only after
// every C++ object of the call has been destroyed.
//
// Lua is linked as its C++ build, so a Lua error unwinds C++ frames as an
// exception; never write catch (...) in bound code, it would swallow Lua errors.

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include <lua.hpp>

#include "base/numbers.h"

namespace luab {

// ---------------------------------------------------------------------------
// Errors

// A failed Lua call made by the engine, carrying the Lua error text.
class LuaException : public std::exception {
 public:
  explicit LuaException(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// An argument that does not convert; becomes "bad argument #<index> to '<f>' (<message>)".
class ArgumentError : public std::exception {
 public:
  ArgumentError(int index, std::string message) : index_(index), message_(std::move(message)) {}
  int index() const { return index_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int index_;
  std::string message_;
};

// The text of an error value: a string or number as is, another value as "",
// no value at all as "missing error".
std::string ErrorText(lua_State* L, int index);

// Type name used in "X expected, got Y" messages (a class's own name for its instances).
const char* TypeNameAt(lua_State* L, int index);

// Puts the state into exception mode: an error outside any protected call throws
// LuaException instead of aborting through Lua's panic path.
void EnableExceptions(lua_State* L);

// The engine's one way of calling into Lua. Calls the function at stack index
// -(nargs + 1) with the nargs values above it, in protected mode, under the
// message handler `handler` (none when null). Success leaves nresults results
// in place of the function and its arguments and returns true; failure pops
// them, puts the error's text (see ErrorText) in `error` and returns false.
bool TryCall(lua_State* L, int nargs, int nresults, std::string& error,
             lua_CFunction handler = nullptr);

// TryCall, for callers that cannot go on without the results: a failure
// throws LuaException with the error's text.
void ProtectedCall(lua_State* L, int nargs, int nresults);

// ---------------------------------------------------------------------------
// LuaRef: one Lua value held in the registry. Copies take a registry reference
// of their own to the same value. A reference always belongs to the main thread,
// which lives as long as the state: one taken inside a coroutine stays valid
// after the coroutine is collected.

class LuaRef {
 public:
  LuaRef() = default;
  explicit LuaRef(lua_State* L);  // nil
  LuaRef(const LuaRef& other);
  LuaRef(LuaRef&& other) noexcept;
  LuaRef& operator=(const LuaRef& other);
  LuaRef& operator=(LuaRef&& other) noexcept;
  ~LuaRef();

  // Takes a reference to the value at `index`; the stack is unchanged.
  static LuaRef FromStack(lua_State* L, int index);
  // Takes a reference to the value at the top and pops it.
  static LuaRef PopFromStack(lua_State* L);
  // A new table with room for `fields` named fields before it must grow.
  static LuaRef NewTable(lua_State* L, int fields = 0);
  static LuaRef Global(lua_State* L, const char* name);

  lua_State* state() const { return L_; }  // the main thread
  void Push() const;                        // main thread's stack: +1
  void PushTo(lua_State* L) const;          // L's stack (any thread of the state): +1
  int Type() const;
  bool IsNil() const { return Type() == LUA_TNIL; }
  bool IsFunction() const { return Type() == LUA_TFUNCTION; }
  bool IsTable() const { return Type() == LUA_TTABLE; }
  bool IsUserdata() const { return Type() == LUA_TUSERDATA; }

  // Field access runs metamethods, so it is made in protected mode; a failure
  // throws LuaException.
  LuaRef Get(const char* key) const;
  template <class T>
  void Set(const char* key, const T& value) const;
  void SetRef(const char* key, const LuaRef& value) const;

  // The value as a string, the way arguments convert: a string as is, a number
  // as Lua's text for it, anything else as "".
  std::string ToString() const;

  // Lua's == (runs __eq) in protected mode.
  bool Equals(const LuaRef& other) const;
  // Same value without metamethods.
  bool RawEquals(const LuaRef& other) const;

  // Protected call with the given arguments; results are discarded.
  template <class... Args>
  void Call(const Args&... args) const;

 private:
  lua_State* L_ = nullptr;
  int ref_ = LUA_REFNIL;
};

// ---------------------------------------------------------------------------
// Conversions

template <class T, class Enable = void>
struct Stack;

template <>
struct Stack<std::string> {
  static void Push(lua_State* L, const std::string& value) {
    lua_pushlstring(L, value.data(), value.size());
  }
  static std::string Get(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type == LUA_TSTRING) {
      size_t length = 0;
      const char* text = lua_tolstring(L, index, &length);
      return std::string(text, length);
    }
    if (type == LUA_TNUMBER) {
      lua_pushvalue(L, index);  // converts a copy, not the caller's argument
      size_t length = 0;
      const char* text = lua_tolstring(L, -1, &length);
      std::string result(text, length);
      lua_pop(L, 1);
      return result;
    }
    return std::string();
  }
};

// A string argument converted like Stack<std::string>, without a copy when it
// is a Lua string: the view points into Lua's own string, alive while the
// argument stays on the stack. Bound functions called every frame use it so that
// long names and texts cost no heap allocation per call.
inline std::string_view StringArgument(lua_State* L, int index, std::string& storage) {
  if (lua_type(L, index) == LUA_TSTRING) {
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string_view(text, length);
  }
  storage = Stack<std::string>::Get(L, index);
  return storage;
}

template <>
struct Stack<bool> {
  static void Push(lua_State* L, bool value) { lua_pushboolean(L, value ? 1 : 0); }
  static bool Get(lua_State* L, int index) { return lua_toboolean(L, index) != 0; }
};

template <>
struct Stack<int> {
  static void Push(lua_State* L, int value) { lua_pushinteger(L, value); }
  static int Get(lua_State* L, int index) {
    int is_integer = 0;
    lua_Integer value = lua_tointegerx(L, index, &is_integer);
    if (!is_integer) {
      if (lua_isnumber(L, index)) throw ArgumentError(index, "number has no integer representation");
      throw ArgumentError(index, std::string("number expected, got ") + TypeNameAt(L, index));
    }
    return static_cast<int>(static_cast<uint32_t>(value));
  }
};

template <>
struct Stack<uint8_t> {
  static void Push(lua_State* L, uint8_t value) { lua_pushinteger(L, value); }
  static uint8_t Get(lua_State* L, int index) {
    return Low8(Stack<int>::Get(L, index));
  }
};

template <>
struct Stack<float> {
  static void Push(lua_State* L, float value) { lua_pushnumber(L, value); }
  static float Get(lua_State* L, int index) {
    int is_number = 0;
    lua_Number value = lua_tonumberx(L, index, &is_number);
    if (!is_number) {
      throw ArgumentError(index, std::string("number expected, got ") + TypeNameAt(L, index));
    }
    return static_cast<float>(value);
  }
};

template <>
struct Stack<LuaRef> {
  static void Push(lua_State* L, const LuaRef& value) {
    if (value.state() == nullptr) {
      lua_pushnil(L);
    } else {
      value.PushTo(L);
    }
  }
  static LuaRef Get(lua_State* L, int index) { return LuaRef::FromStack(L, index); }
};

// A shared reference (a component): null or a reference to nil pushes nil.
template <>
struct Stack<std::shared_ptr<LuaRef>> {
  static void Push(lua_State* L, const std::shared_ptr<LuaRef>& value) {
    if (value == nullptr || value->state() == nullptr) {
      lua_pushnil(L);
    } else {
      value->PushTo(L);
    }
  }
  static std::shared_ptr<LuaRef> Get(lua_State* L, int index) {
    return std::make_shared<LuaRef>(LuaRef::FromStack(L, index));
  }
};

// ---------------------------------------------------------------------------
// Classes

enum class Ownership {
  LuaOwned,  // userdata holds a pointer; collecting it frees the object when it owns it
  Value,     // userdata holds its own copy of the value
  EngineId,  // userdata holds the object's never-reused id, looked up on every use
};

template <class T>
struct ClassInfo {
  static inline const char* name = nullptr;  // set by Class<T>; also the metatable's registry key
  static inline Ownership ownership = Ownership::Value;
  // EngineId classes: the live object with an id (null once it has gone), and an object's id.
  static inline T* (*find_by_id)(int id) = nullptr;
  static inline int (*id_of)(const T& object) = nullptr;
  // Value classes: pushes a copy (set where the class is registered, so that a
  // T* crosses in files that only declare T).
  static inline void (*push_copy)(lua_State* L, const T& value) = nullptr;
};

// Block of an EngineId userdata.
struct IdBox {
  int id;
};

// Pushes the one userdata of class `name` for `id`, made on first use and shared
// while any script holds it (a weak cache per class), so that == compares objects.
void PushIdUserdata(lua_State* L, const char* name, int id);

// Block of a pointer userdata. `object` becomes null once the userdata has been
// collected (its __gc, which deletes the object when `owned_by_lua`, has run).
struct PointerBox {
  void* object;
  bool owned_by_lua;
};

// Instance of class T at `index`, or null when the value is not one.
template <class T>
void* TestInstance(lua_State* L, int index) {
  if (ClassInfo<T>::name == nullptr) return nullptr;
  return luaL_testudata(L, index, ClassInfo<T>::name);
}

// Pushes a new pointer userdata of class T, owning the object when `owned_by_lua`.
template <class T>
void PushPointer(lua_State* L, T* object, bool owned_by_lua = false) {
  if (ClassInfo<T>::name == nullptr) throw std::logic_error("class used before it was registered");
  auto* box = static_cast<PointerBox*>(lua_newuserdatauv(L, sizeof(PointerBox), 0));
  box->object = object;
  box->owned_by_lua = owned_by_lua;
  luaL_setmetatable(L, ClassInfo<T>::name);  // stack: userdata
}

// The object of the instance of T at `index`: the one path from a userdata to its
// object. Not an instance: an argument error. An engine object that has gone
// (a cleared pointer, an id no longer in use): "<Class> no longer exists".
template <class T>
T* GetInstance(lua_State* L, int index) {
  void* block = TestInstance<T>(L, index);
  if (block == nullptr) {
    throw ArgumentError(index, std::string(ClassInfo<T>::name) + " expected, got " +
                                   TypeNameAt(L, index));
  }
  void* object = nullptr;
  switch (ClassInfo<T>::ownership) {
    case Ownership::Value: return static_cast<T*>(block);
    case Ownership::EngineId: object = ClassInfo<T>::find_by_id(static_cast<IdBox*>(block)->id); break;
    case Ownership::LuaOwned: object = static_cast<PointerBox*>(block)->object; break;
  }
  if (object == nullptr) throw std::runtime_error(std::string(ClassInfo<T>::name) + " no longer exists");
  return static_cast<T*>(object);
}

// The live object of the instance of T at `index`, or null for anything
// else (another type, a gone object). Never raises.
template <class T>
T* TestLiveInstance(lua_State* L, int index) {
  void* block = TestInstance<T>(L, index);
  if (block == nullptr) return nullptr;
  switch (ClassInfo<T>::ownership) {
    case Ownership::Value: return static_cast<T*>(block);
    case Ownership::EngineId: return ClassInfo<T>::find_by_id(static_cast<IdBox*>(block)->id);
    case Ownership::LuaOwned: return static_cast<T*>(static_cast<PointerBox*>(block)->object);
  }
  return nullptr;
}

// T* converts to and from an instance; nil is null. For a LuaOwned class a pushed
// T* becomes a userdata that holds the pointer without owning it; for an EngineId
// class, the object's id; for a value class a pushed T* is copied, and a
// read T* points into the instance's own copy.
template <class T>
struct Stack<T*, std::enable_if_t<std::is_class_v<T>>> {
  static void Push(lua_State* L, T* value) {
    if (value == nullptr) {
      lua_pushnil(L);
    } else if (ClassInfo<T>::ownership == Ownership::Value) {
      ClassInfo<T>::push_copy(L, *value);
    } else if (ClassInfo<T>::ownership == Ownership::EngineId) {
      PushIdUserdata(L, ClassInfo<T>::name, ClassInfo<T>::id_of(*value));
    } else {
      PushPointer<T>(L, value);
    }
  }
  static T* Get(lua_State* L, int index) {
    if (lua_isnil(L, index)) return nullptr;
    return GetInstance<T>(L, index);
  }
};

// Value classes: a copy crosses in each direction; nil is an error.
template <class T>
struct Stack<T, std::enable_if_t<std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                                 !std::is_same_v<T, LuaRef> &&
                                 !std::is_same_v<T, std::shared_ptr<LuaRef>>>> {
  static void Push(lua_State* L, const T& value) {
    void* block = lua_newuserdatauv(L, sizeof(T), 0);
    new (block) T(value);
    luaL_setmetatable(L, ClassInfo<T>::name);  // stack: userdata
  }
  static T Get(lua_State* L, int index) {
    if (lua_isnil(L, index)) throw ArgumentError(index, "nil passed to reference");
    void* block = TestInstance<T>(L, index);
    if (block == nullptr) {
      throw ArgumentError(index, std::string(ClassInfo<T>::name) + " expected, got " +
                                     TypeNameAt(L, index));
    }
    return *static_cast<T*>(block);
  }
};

// `self` of a method call: index 1, an instance of T (pointer or value class).
template <class T>
T* GetSelf(lua_State* L) {
  return GetInstance<T>(L, 1);
}

// ---------------------------------------------------------------------------
// Calling C++ from Lua

namespace detail {

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

// Raises the error recorded by Guard. Only called once no C++ object of the
// bound call is alive.
[[noreturn]] int RaiseRecordedError(lua_State* L);
void RecordArgumentError(const ArgumentError& error);
void RecordError(const char* message);

// Runs `body` (which returns the result count); turns exceptions into Lua errors.
template <class Body>
int Guard(lua_State* L, Body&& body) {
  {
    try {
      return body();
    } catch (const ArgumentError& error) {
      RecordArgumentError(error);
    } catch (const std::exception& error) {
      RecordError(error.what());
    }
  }
  return RaiseRecordedError(L);
}

template <class R>
int PushResult(lua_State* L, R&& value) {
  Stack<Bare<R>>::Push(L, std::forward<R>(value));
  return 1;
}

template <class... Args, size_t... I>
std::tuple<Bare<Args>...> ReadArguments([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                                        std::index_sequence<I...>) {
  return std::tuple<Bare<Args>...>{Stack<Bare<Args>>::Get(L, first + static_cast<int>(I))...};
}

template <class F>
struct FunctionTraits;

template <class R, class... Args>
struct FunctionTraits<R (*)(Args...)> {
  template <auto F>
  static int Call(lua_State* L, int first) {
    if constexpr (sizeof...(Args) == 1 && std::is_same_v<std::tuple<Bare<Args>...>, std::tuple<lua_State*>>) {
      return F(L);  // a raw function reads the stack itself
    } else {
      auto arguments = ReadArguments<Args...>(L, first, std::index_sequence_for<Args...>{});
      if constexpr (std::is_void_v<R>) {
        std::apply(F, std::move(arguments));
        return 0;
      } else {
        return PushResult(L, std::apply(F, std::move(arguments)));
      }
    }
  }
};

template <class C, class R, class... Args>
struct MemberCall {
  template <auto F>
  static int Call(lua_State* L) {
    C* self = GetSelf<C>(L);
    auto arguments = ReadArguments<Args...>(L, 2, std::index_sequence_for<Args...>{});
    if constexpr (std::is_void_v<R>) {
      std::apply([self](auto&&... a) { (self->*F)(std::forward<decltype(a)>(a)...); },
                 std::move(arguments));
      return 0;
    } else {
      return PushResult(L, std::apply([self](auto&&... a) { return (self->*F)(std::forward<decltype(a)>(a)...); },
                                      std::move(arguments)));
    }
  }
};

template <class C, class R, class... Args>
struct FunctionTraits<R (C::*)(Args...)> : MemberCall<C, R, Args...> {};
template <class C, class R, class... Args>
struct FunctionTraits<R (C::*)(Args...) const> : MemberCall<C, R, Args...> {};

template <auto F>
int FreeFunction(lua_State* L) {
  return Guard(L, [L] { return FunctionTraits<decltype(F)>::template Call<F>(L, 1); });
}

template <auto F>
int MemberFunction(lua_State* L) {
  return Guard(L, [L] { return FunctionTraits<decltype(F)>::template Call<F>(L); });
}

template <class T>
struct MemberPointerTraits;
template <class C, class V>
struct MemberPointerTraits<V C::*> {
  using Class = C;
  using Value = V;
};

// Property accessors: self at index 1; a setter's value at index 3 (as __newindex passes it).
// T is the registered class; the member may belong to a base of it (a definition struct).
template <class T, auto Member>
int PropertyGetter(lua_State* L) {
  using Traits = MemberPointerTraits<decltype(Member)>;
  return Guard(L, [L] {
    T* self = GetSelf<T>(L);
    Stack<typename Traits::Value>::Push(L, self->*Member);
    return 1;
  });
}

template <class T, auto Member>
int PropertySetter(lua_State* L) {
  using Traits = MemberPointerTraits<decltype(Member)>;
  return Guard(L, [L] {
    T* self = GetSelf<T>(L);
    self->*Member = Stack<typename Traits::Value>::Get(L, 3);
    return 0;
  });
}

template <class T>
int CollectOwned(lua_State* L) {
  if (ClassInfo<T>::ownership == Ownership::Value) {
    static_cast<T*>(lua_touserdata(L, 1))->~T();
  } else if (ClassInfo<T>::ownership == Ownership::LuaOwned) {
    auto* box = static_cast<PointerBox*>(lua_touserdata(L, 1));
    if (box->owned_by_lua && box->object != nullptr) {
      delete static_cast<T*>(box->object);
    }
    box->object = nullptr;
  }
  return 0;
}

template <class T, class... Args>
int Construct(lua_State* L) {
  // stack: class table, arguments...
  return Guard(L, [L] {
    if constexpr (sizeof...(Args) == 0) {
      if (ClassInfo<T>::ownership == Ownership::Value) {
        Stack<T>::Push(L, T{});
      } else {
        auto object = std::make_unique<T>();
        PushPointer<T>(L, object.release(), true);
      }
    } else {
      auto arguments = ReadArguments<Args...>(L, 2, std::index_sequence_for<Args...>{});
      Stack<T>::Push(L, std::make_from_tuple<T>(std::move(arguments)));
    }
    return 1;
  });
}

// Registry-side helpers shared by every class and namespace (lua_binding.cpp).
void CreateClassMetatable(lua_State* L, const char* name, lua_CFunction collect);
void AddToClassTable(lua_State* L, const char* name, const char* table, const char* key,
                     lua_CFunction function);
void SetClassMetamethod(lua_State* L, const char* name, const char* key, lua_CFunction function);
void SetClassConstructor(lua_State* L, const char* name, lua_CFunction function);
void AddNamespaceFunction(lua_State* L, const char* space, const char* key,
                          lua_CFunction function);

}  // namespace detail

// Creates (or reuses) the global table `name` and adds functions to it.
class Namespace {
 public:
  Namespace(lua_State* L, const char* name) : L_(L), name_(name) {}

  template <auto F>
  Namespace& Function(const char* key) {
    detail::AddNamespaceFunction(L_, name_, key, &detail::FreeFunction<F>);
    return *this;
  }

 private:
  lua_State* L_;
  const char* name_;
};

template <class T>
class Class {
 public:
  Class(lua_State* L, const char* name, Ownership ownership) : L_(L), name_(name) {
    ClassInfo<T>::name = name;
    ClassInfo<T>::ownership = ownership;
    if constexpr (std::is_copy_constructible_v<T>) {
      if (ownership == Ownership::Value) ClassInfo<T>::push_copy = &Stack<T>::Push;
    }
    detail::CreateClassMetatable(L, name, &detail::CollectOwned<T>);
  }

  // EngineId classes: how an id finds its live object, and an object's id.
  Class& Identity(T* (*find_by_id)(int id), int (*id_of)(const T& object)) {
    ClassInfo<T>::find_by_id = find_by_id;
    ClassInfo<T>::id_of = id_of;
    return *this;
  }

  template <class... Args>
  Class& Constructor() {
    detail::SetClassConstructor(L_, name_, &detail::Construct<T, Args...>);
    return *this;
  }

  // A member function of T, or a free function whose first parameter is T*.
  template <auto F>
  Class& Method(const char* key) {
    if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
      detail::AddToClassTable(L_, name_, "methods", key, &detail::MemberFunction<F>);
    } else {
      detail::AddToClassTable(L_, name_, "methods", key, &detail::FreeFunction<F>);
    }
    return *this;
  }

  template <auto Member>
  Class& Property(const char* key) {
    detail::AddToClassTable(L_, name_, "getters", key, &detail::PropertyGetter<T, Member>);
    detail::AddToClassTable(L_, name_, "setters", key, &detail::PropertySetter<T, Member>);
    return *this;
  }

  // Accessors written by hand: Get pushes the value of self (index 1); Set reads
  // the new value at index 3.
  Class& Property(const char* key, lua_CFunction get, lua_CFunction set) {
    detail::AddToClassTable(L_, name_, "getters", key, get);
    if (set != nullptr) detail::AddToClassTable(L_, name_, "setters", key, set);
    return *this;
  }

  // Metamethods receive their operands as plain arguments (index 1, 2).
  template <auto F>
  Class& Metamethod(const char* key) {
    detail::SetClassMetamethod(L_, name_, key, &detail::FreeFunction<F>);
    return *this;
  }

  template <auto F>
  Class& StaticFunction(const char* key) {
    detail::AddNamespaceFunction(L_, name_, key, &detail::FreeFunction<F>);
    return *this;
  }

 private:
  lua_State* L_;
  const char* name_;
};

// Wraps any bound function shape (free, member, raw) as a lua_CFunction with
// the same error handling as registered ones.
template <auto F>
int Bind(lua_State* L) {
  if constexpr (std::is_member_function_pointer_v<decltype(F)>) {
    return detail::MemberFunction<F>(L);
  } else {
    return detail::FreeFunction<F>(L);
  }
}

// ---------------------------------------------------------------------------
// LuaRef templates

template <class T>
void LuaRef::Set(const char* key, const T& value) const {
  Stack<T>::Push(L_, value);  // stack: value
  SetRef(key, LuaRef::PopFromStack(L_));
}

template <class... Args>
void LuaRef::Call(const Args&... args) const {
  Push();                                          // stack: function
  (Stack<detail::Bare<Args>>::Push(L_, args), ...);  // stack: function, args...
  ProtectedCall(L_, static_cast<int>(sizeof...(Args)), 0);
}

}  // namespace luab
