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

// Removes the subscriptions that ended during a publish, keeping the order of
// the others; only once no publish is walking a list.
void RemoveEndedSubscriptions() {
  for (auto& [type, list] : event_bus.subscriptions) {
    std::erase_if(list, [](const EventSubscription& subscription) { return subscription.ended; });
  }
  event_bus.holds_ended = false;
}

// Counts a publish under way for as long as it runs, however it ends.
struct Publishing {
  Publishing() { ++event_bus.publishing; }
  ~Publishing() {
    if (--event_bus.publishing == 0 && event_bus.holds_ended) RemoveEndedSubscriptions();
  }
  Publishing(const Publishing&) = delete;
  Publishing& operator=(const Publishing&) = delete;
};

void CountSubscription(const void* address, bool added) {
  if (address == nullptr) return;
  if (added) {
    ++event_bus.subscriptions_by_component[address];
    return;
  }
  auto found = event_bus.subscriptions_by_component.find(address);
  if (found != event_bus.subscriptions_by_component.end() && --found->second == 0) {
    event_bus.subscriptions_by_component.erase(found);
  }
}
}  // namespace

const void* ComponentAddress(const luab::LuaRef& component) {
  const int type = component.Type();
  if (type != LUA_TTABLE && type != LUA_TUSERDATA) return nullptr;
  lua_State* L = component.state();
  component.Push();                            // stack: component
  const void* address = lua_topointer(L, -1);  // stack: component
  lua_pop(L, 1);                               // stack: (as before)
  return address;
}

void PublishEvent(lua_State* L, std::string_view event_type, int event_index) {
  auto found = event_bus.subscriptions.find(event_type);
  if (found == event_bus.subscriptions.end()) return;
  event_index = lua_absindex(L, event_index);
  // Only ApplyPendingSubscriptions changes a list, and it never runs during a
  // publish; a component that ends meanwhile only marks its subscriptions. So
  // this list (and nested publishes of the same type) stay put.
  const Publishing publishing;
  const std::vector<EventSubscription>& list = found->second;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].ended) continue;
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
    CountSubscription(record.component_address, true);
    event_bus.subscriptions[record.event_type].push_back(EventSubscription{
        std::move(record.function), std::move(record.component), record.component_address});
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
        CountSubscription(list[i].component_address, false);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
  }
  applying.clear();
}

void QueueSubscription(EventSubscriptionRecord record) {
  record.component_address = ComponentAddress(record.component);
  event_bus.pending_subscriptions.push_back(std::move(record));
}

void QueueUnsubscription(EventSubscriptionRecord record) {
  event_bus.pending_unsubscriptions.push_back(std::move(record));
}

void EndSubscriptionsOf(const luab::LuaRef& component) {
  const void* address = ComponentAddress(component);
  if (address == nullptr) return;
  // Queued ones first: a component may subscribe in the frame it goes, or in
  // its OnDestroy.
  std::erase_if(event_bus.pending_subscriptions, [address](const EventSubscriptionRecord& record) {
    return record.component_address == address;
  });
  auto counted = event_bus.subscriptions_by_component.find(address);
  if (counted == event_bus.subscriptions_by_component.end()) return;
  event_bus.subscriptions_by_component.erase(counted);
  for (auto& [type, list] : event_bus.subscriptions) {
    for (EventSubscription& subscription : list) {
      if (subscription.component_address == address) subscription.ended = true;
    }
  }
  event_bus.holds_ended = true;
  if (event_bus.publishing == 0) RemoveEndedSubscriptions();
}

void ResetEventBus() {
  event_bus.subscriptions.clear();
  event_bus.pending_subscriptions.clear();
  event_bus.pending_unsubscriptions.clear();
  event_bus.applying_unsubscriptions.clear();
  event_bus.subscriptions_by_component.clear();
  event_bus.holds_ended = false;
}
