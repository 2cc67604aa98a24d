#include "scripting/event_bus.h"

#include <stdexcept>
#include <utility>

EventBus event_bus;

namespace {
// Lua's == between the two pairs. An __eq that fails counts as "not equal": the
// frame loop has nobody to report the error to, and the record simply finds no match.
bool SamePair(const EventSubscription& subscription, const EventSubscriptionRecord& record) {
  try {
    return subscription.function.Equals(record.function) &&
           subscription.component.Equals(record.component);
  } catch (const luab::LuaException&) {
    return false;
  }
}
}  // namespace

void PublishEvent(lua_State* L, std::string_view event_type, int event_index) {
  auto found = event_bus.subscriptions.find(event_type);
  if (found == event_bus.subscriptions.end()) return;
  event_index = lua_absindex(L, event_index);
  // Only ApplyPendingSubscriptions changes a list, and it never runs during a
  // publish, so this list (and nested publishes of the same type) stay put.
  const std::vector<EventSubscription>& list = found->second;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!lua_checkstack(L, 3)) throw std::runtime_error("stack overflow");
    list[i].function.PushTo(L);   // stack: function
    list[i].component.PushTo(L);  // stack: function, component
    lua_pushvalue(L, event_index);   // stack: function, component, event
    luab::ProtectedCall(L, 2, 1);    // stack: result
    lua_pop(L, 1);                   // stack: (as before)
  }
}

void ApplyPendingSubscriptions() {
  // Every subscription queued this frame goes in before any unsubscription is
  // looked at, whatever order the scripts called them in.
  for (EventSubscriptionRecord& record : event_bus.pending_subscriptions) {
    event_bus.subscriptions[record.event_type].push_back(
        EventSubscription{std::move(record.function), std::move(record.component)});
  }
  event_bus.pending_subscriptions.clear();

  // An __eq metamethod runs Lua code, which may queue more records; those wait
  // for the next frame instead of growing the queue being walked.
  std::vector<EventSubscriptionRecord>& applying = event_bus.applying_unsubscriptions;
  applying.swap(event_bus.pending_unsubscriptions);
  for (const EventSubscriptionRecord& record : applying) {
    auto found = event_bus.subscriptions.find(record.event_type);
    if (found == event_bus.subscriptions.end()) continue;
    std::vector<EventSubscription>& list = found->second;
    for (size_t i = 0; i < list.size(); ++i) {
      if (SamePair(list[i], record)) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  applying.clear();
}

void ResetEventBus() {
  event_bus.subscriptions.clear();
  event_bus.pending_subscriptions.clear();
  event_bus.pending_unsubscriptions.clear();
  event_bus.applying_unsubscriptions.clear();
}
