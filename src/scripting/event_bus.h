#pragma once
// Event bus: scripts publish a Lua value under an event type name, and every
// subscribed (function, component) pair of that type is called at once.
// Subscribing and unsubscribing are queued and applied once per frame, so a
// publish always walks a list that cannot change under it.
#include <cstddef>
#include <functional>
#if __has_include(<memory_resource>)
#include <memory_resource>
#endif
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scripting/lua_binding.h"

// Where a table or userdata lives while something refers to it, which is how
// a component is known when it ends; null for any other value.
const void* ComponentAddress(const luab::LuaRef& component);

struct EventSubscription {
  luab::LuaRef function;
  luab::LuaRef component;
  const void* component_address = nullptr;  // ComponentAddress(component)
  bool ended = false;  // its component ended during a publish; removed once that is over
};

// A queued Subscribe or Unsubscribe call.
struct EventSubscriptionRecord {
  std::string event_type;
  luab::LuaRef component;
  luab::LuaRef function;
  const void* component_address = nullptr;  // ComponentAddress(component)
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
  // Applied subscriptions per component address, so that a component without
  // any ends at the cost of one lookup. Each counted subscription keeps its
  // component alive, so an address here cannot be reused by another value.
  // Its entries come from a pool that keeps freed ones, so subscribing and
  // unsubscribing every frame allocates nothing once the pool has grown.
#if __has_include(<memory_resource>)
  std::pmr::unsynchronized_pool_resource component_count_pool;
  std::pmr::unordered_map<const void*, size_t> subscriptions_by_component{&component_count_pool};
#else
  // The web's C++ library (emscripten's libc++) has no memory resources yet.
  std::unordered_map<const void*, size_t> subscriptions_by_component;
#endif
  int publishing = 0;               // publishes under way (nested ones count)
  bool holds_ended = false;         // some list holds an ended subscription
};

// The one process-wide bus; never emptied, not even by a scene change.
extern EventBus event_bus;

// Calls each subscriber of `event_type`, in order, with its component and the
// value at `event_index` of L's stack. A failing subscriber ends the delivery:
// its error is thrown as luab::LuaException and the rest are not called.
void PublishEvent(lua_State* L, std::string_view event_type, int event_index);

// Event.Subscribe and Event.Unsubscribe: queue the call for the apply step.
void QueueSubscription(EventSubscriptionRecord record);
void QueueUnsubscription(EventSubscriptionRecord record);

// Applies the frame's queued subscriptions, then its queued unsubscriptions.
void ApplyPendingSubscriptions();

// Ends every subscription whose component is `component` (the same table or
// userdata), applied or still queued, at once: no later publish calls it, not
// even one under way. For a component that has gone (its OnDestroy has run);
// a value that is not a table or userdata ends nothing.
void EndSubscriptionsOf(const luab::LuaRef& component);

// Drops every subscription, applied or queued: for a process that closes the
// Lua state the references belong to (the engine never does).
void ResetEventBus();
