#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "api/api.h"
#include "scripting/event_bus.h"
#include "scripting/lua_binding.h"

namespace {
// stack: type, component, function
EventSubscriptionRecord ReadRecord(lua_State* L) {
  lua_settop(L, 3);  // stack: type, component, function (missing ones nil)
  return EventSubscriptionRecord{luab::Stack<std::string>::Get(L, 1), luab::LuaRef::FromStack(L, 2),
                                 luab::LuaRef::FromStack(L, 3)};
}

// stack: type, event. Delivers now. A subscriber's error becomes this
// call's error with the subscriber's message as it is, no position added.
int Event_Publish(lua_State* L) {
  lua_settop(L, 2);  // stack: type, event (nil when missing)
  bool failed = false;
  {
    std::string storage;
    try {
      PublishEvent(L, luab::StringArgument(L, 1, storage), 2);
    } catch (const luab::LuaException& error) {
      lua_pushstring(L, error.what());  // stack: type, event, message
      failed = true;
    }
  }
  if (failed) return lua_error(L);  // raised once no C++ object of the call is alive
  return 0;
}

// stack: type, component, function. Takes effect at the frame's apply step.
int Event_Subscribe(lua_State* L) {
  QueueSubscription(ReadRecord(L));
  return 0;
}

// stack: type, component, function. Takes effect at the frame's apply step.
int Event_Unsubscribe(lua_State* L) {
  QueueUnsubscription(ReadRecord(L));
  return 0;
}
}  // namespace

// Namespace of plain functions on the process-wide event bus; it holds its
// subscribers' component and function as references of its own.
void RegisterEventApi(lua_State* L) {
  luab::Namespace(L, "Event")
      .Function<&Event_Publish>("Publish")
      .Function<&Event_Subscribe>("Subscribe")
      .Function<&Event_Unsubscribe>("Unsubscribe");
}
