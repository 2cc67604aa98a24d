#pragma once
// Event bus: scripts publish a Lua value under an event type name, and every
// subscribed (function, component) pair of that type is called at once.
// Subscribing and unsubscribing are queued and applied once per frame, so a
// publish always walks a list that cannot change under it.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scripting/lua_binding.h"

struct EventSubscription {
  luab::LuaRef function;
  luab::LuaRef component;
};

// A queued Subscribe or Unsubscribe call.
struct EventSubscriptionRecord {
  std::string event_type;
  luab::LuaRef component;
  luab::LuaRef function;
};

// Lets a publish look its type up without building a std::string.
struct EventTypeHash {
  using is_transparent = void;
  size_t operator()(std::string_view type) const { return std::hash<std::string_view>{}(type); }
};

struct EventBus {
  // Event type (bytes, compared exactly) -> subscriptions in the order applied.
  // Lists that become empty stay.
  std::unordered_map<std::string, std::vector<EventSubscription>, EventTypeHash, std::equal_to<>>
      subscriptions;
  std::vector<EventSubscriptionRecord> pending_subscriptions;    // first in, first out
  std::vector<EventSubscriptionRecord> pending_unsubscriptions;  // first in, first out
  // Unsubscriptions being applied; kept as a member so its room is reused.
  std::vector<EventSubscriptionRecord> applying_unsubscriptions;
};

// The one process-wide bus; never emptied, not even by a scene change.
extern EventBus event_bus;

// Calls each subscriber of `event_type`, in order, with its component and the
// value at `event_index` of L's stack. A failing subscriber ends the delivery:
// its error is thrown as luab::LuaException and the rest are not called.
void PublishEvent(lua_State* L, std::string_view event_type, int event_index);

// Applies the frame's queued subscriptions, then its queued unsubscriptions.
void ApplyPendingSubscriptions();

// Drops every subscription, applied or queued: for a process that closes the
// Lua state the references belong to (the engine never does).
void ResetEventBus();
