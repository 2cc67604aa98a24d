#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "allocation_counter.h"
#include "api/api.h"
#include "scripting/event_bus.h"
#include "scripting/lua_binding.h"

namespace {
// A Lua state with only the standard libraries and the Event namespace. Each
// script line stands for work done during a frame; Frame() is the apply step.
class EventBusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    luab::EnableExceptions(L);
    RegisterEventApi(L);
    // End(component): what the engine does once a component has gone.
    lua_register(L, "End", [](lua_State* state) {
      EndSubscriptionsOf(luab::LuaRef::FromStack(state, 1));
      return 0;
    });
    Run(R"(
      log = {}
      function Log(text) log[#log + 1] = text end
      function Logged() local s = table.concat(log, ",") log = {} return s end
    )");
  }
  void TearDown() override {
    // The bus is process-wide; its references must go before their state does.
    ResetEventBus();
    lua_close(L);
  }

  // Runs a chunk; returns its error text, or "" when it succeeded.
  std::string Run(const std::string& code) {
    if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      std::string error = lua_tostring(L, -1);
      lua_pop(L, 1);
      return error;
    }
    return "";
  }
  std::string Logged() {
    lua_getglobal(L, "Logged");
    lua_call(L, 0, 1);
    std::string result = lua_tostring(L, -1);
    lua_pop(L, 1);
    return result;
  }
  void Frame() { ApplyPendingSubscriptions(); }

  lua_State* L = nullptr;
};
}  // namespace

TEST_F(EventBusTest, SubscriptionTakesEffectAtTheApplyStep) {
  ASSERT_EQ(Run(R"(
    comp = {name = "a"}
    function comp.Handle(self, e) Log(self.name .. ":" .. tostring(e)) end
    Event.Subscribe("hit", comp, comp.Handle)
    Event.Publish("hit", 1)
  )"), "");
  EXPECT_EQ(Logged(), "");  // same frame: not yet
  Frame();
  ASSERT_EQ(Run(R"(Event.Publish("hit", 2) Event.Publish("miss", 3) Event.Publish("hit"))"), "");
  EXPECT_EQ(Logged(), "a:2,a:nil");
}

TEST_F(EventBusTest, SubscribeAndUnsubscribeInOneFrameLeaveNothingInEitherOrder) {
  for (const char* order : {"Event.Subscribe(t, c, f) Event.Unsubscribe(t, c, f)",
                            "Event.Unsubscribe(t, c, f) Event.Subscribe(t, c, f)"}) {
    ASSERT_EQ(Run(std::string("t = 'e' c = {} f = function() Log('called') end ") + order), "");
    Frame();
    ASSERT_EQ(Run("Event.Publish('e', 0)"), "");
    EXPECT_EQ(Logged(), "") << order;
  }
}

// A frame that subscribes and unsubscribes the same pair, and publishes to
// nobody, costs no heap allocation once the first two such frames have run (the
// queue of unsubscriptions is a pair of vectors taking turns; each grows once).
TEST_F(EventBusTest, SubscribeUnsubscribeFramesAllocateNothingInSteadyState) {
  ASSERT_EQ(Run(R"(
    c = {} f = function() Log('called') end
    function Churn() Event.Subscribe('e', c, f) Event.Unsubscribe('e', c, f) end
    function Send() Event.Publish('e', 0) end
  )"), "");
  auto frame = [this] {
    for (const char* function : {"Churn", "Send"}) {
      lua_getglobal(L, function);  // stack: function
      if (lua_pcall(L, 0, 0, 0) != LUA_OK) lua_pop(L, 1);  // stack: (empty)
    }
    Frame();
  };
  frame();
  frame();
  const int64_t before = HeapAllocations();
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(HeapAllocations(), before);
  EXPECT_EQ(Logged(), "");
}

TEST_F(EventBusTest, DoubleSubscriptionCallsTwiceAndOneUnsubscribeRemovesOne) {
  ASSERT_EQ(Run(R"(
    c = {} f = function(self, e) Log(e) end
    Event.Subscribe("e", c, f) Event.Subscribe("e", c, f)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e', 'x') Event.Unsubscribe('e', c, f)"), "");
  EXPECT_EQ(Logged(), "x,x");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e', 'y')"), "");
  EXPECT_EQ(Logged(), "y");
}

TEST_F(EventBusTest, UnsubscribeRemovesTheFirstMatchingPairOnly) {
  ASSERT_EQ(Run(R"(
    a = {n = "a"} b = {n = "b"}
    f = function(self) Log(self.n .. "f") end
    g = function(self) Log(self.n .. "g") end
    Event.Subscribe("e", a, f) Event.Subscribe("e", b, f) Event.Subscribe("e", a, g)
    Event.Subscribe("e", a, f)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Unsubscribe('e', a, f) Event.Unsubscribe('e', b, g) "
                "Event.Unsubscribe('nobody', a, f)"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e')"), "");
  EXPECT_EQ(Logged(), "bf,ag,af");
}

TEST_F(EventBusTest, SubscribersRunInOrderAndShareTheEventObject) {
  ASSERT_EQ(Run(R"(
    Event.Subscribe("e", 1, function(c, e) e.count = e.count + 1 Log("first" .. e.count) end)
    Event.Subscribe("e", 2, function(c, e) Log("second" .. e.count .. "/" .. c) end)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e', {count = 0})"), "");
  EXPECT_EQ(Logged(), "first1,second1/2");
}

TEST_F(EventBusTest, FailingSubscriberStopsDeliveryAndFailsThePublisher) {
  ASSERT_EQ(Run(R"(
    Event.Subscribe("e", 0, function() Log("one") end)
    Event.Subscribe("e", 0, function() error("boom", 0) end)
    Event.Subscribe("e", 0, function() Log("three") end)
  )"), "");
  Frame();
  EXPECT_EQ(Run("Event.Publish('e')"), "boom");
  EXPECT_EQ(Logged(), "one");
  // The subscription stays; a caller can catch the error like any other.
  ASSERT_EQ(Run("local ok, message = pcall(Event.Publish, 'e') Log(tostring(ok) .. message)"), "");
  EXPECT_EQ(Logged(), "one,falseboom");
}

TEST_F(EventBusTest, NonCallableSubscriberGivesLuasCallError) {
  ASSERT_EQ(Run("Event.Subscribe('e', {}, 42)"), "");
  Frame();
  EXPECT_EQ(Run("Event.Publish('e')"), "attempt to call a number value");
}

TEST_F(EventBusTest, NestedPublishIsDeliveredBeforeTheOuterGoesOn) {
  ASSERT_EQ(Run(R"(
    Event.Subscribe("outer", 0, function() Log("o1") Event.Publish("inner") end)
    Event.Subscribe("inner", 0, function() Log("i") end)
    Event.Subscribe("outer", 0, function() Log("o2") end)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('outer')"), "");
  EXPECT_EQ(Logged(), "o1,i,o2");
}

TEST_F(EventBusTest, SubscribingDuringDeliveryWaitsForTheApplyStep) {
  ASSERT_EQ(Run(R"(
    function Again(c, depth)
      Log("again" .. depth)
      Event.Subscribe("e", 0, Again)
      if depth < 2 then Event.Publish("e", depth + 1) end
    end
    Event.Subscribe("e", 0, Again)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e', 0)"), "");
  EXPECT_EQ(Logged(), "again0,again1,again2");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e', 2)"), "");
  EXPECT_EQ(Logged(), "again2,again2,again2,again2");  // the first and three applied now
}

TEST_F(EventBusTest, EndlessRecursionEndsInAnErrorNotACrash) {
  ASSERT_EQ(Run("Event.Subscribe('e', 0, function() Event.Publish('e') end)"), "");
  Frame();
  EXPECT_NE(Run("Event.Publish('e')"), "");
}

TEST_F(EventBusTest, UnsubscribeComparesWithLuaEquality) {
  ASSERT_EQ(Run(R"(
    local same = {__eq = function() return true end}
    a = setmetatable({}, same) b = setmetatable({}, same)
    f = function() Log("f") end
    Event.Subscribe("e", a, f)
    Event.Subscribe("e", {}, f)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Unsubscribe('e', b, f) Event.Unsubscribe('e', {}, f)"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e')"), "");
  EXPECT_EQ(Logged(), "f");  // b == a removed the first; a fresh {} matches nothing
}

TEST_F(EventBusTest, FailingEqualityMatchesNothing) {
  ASSERT_EQ(Run(R"(
    local broken = {__eq = function() error("no") end}
    a = setmetatable({}, broken) b = setmetatable({}, broken)
    f = function() Log("f") end
    Event.Subscribe("e", a, f)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Unsubscribe('e', b, f)"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e')"), "");
  EXPECT_EQ(Logged(), "f");
}

TEST_F(EventBusTest, CoroutinesCanSubscribeAndPublish) {
  ASSERT_EQ(Run(R"(
    local co = coroutine.create(function()
      Event.Subscribe("e", {}, function(c, e) Log("got" .. e) end)
    end)
    assert(coroutine.resume(co))
    co = nil
    collectgarbage()
  )"), "");
  Frame();
  ASSERT_EQ(Run(R"(
    local co = coroutine.wrap(function() Event.Publish("e", 1) end)
    co()
    collectgarbage()
    Event.Publish("e", 2)
  )"), "");
  EXPECT_EQ(Logged(), "got1,got2");
}

TEST_F(EventBusTest, EventTypeConvertsLikeAnyStringArgument) {
  ASSERT_EQ(Run(R"(
    Event.Subscribe(5, 0, function(c, e) Log("five" .. e) end)
    Event.Subscribe(nil, 0, function(c, e) Log("empty" .. e) end)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('5', 'a') Event.Publish(5, 'b') Event.Publish('', 'c') "
                "Event.Publish(true, 'd')"), "");
  EXPECT_EQ(Logged(), "fivea,fiveb,emptyc,emptyd");
}

// A component that ends loses every subscription it is the component of, in
// every list, applied or queued; other components keep theirs (even with the
// same function) in their order, and values that are no table or userdata
// end nothing.
TEST_F(EventBusTest, EndingAComponentEndsItsSubscriptionsOnly) {
  ASSERT_EQ(Run(R"(
    a = {name = "a"} b = {name = "b"}
    function Handle(self, e) Log(self.name .. e) end
    Event.Subscribe("e", a, Handle) Event.Subscribe("e", b, Handle) Event.Subscribe("e", a, Handle)
    Event.Subscribe("f", a, Handle) Event.Subscribe("f", 7, function(self, e) Log(self .. e) end)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Subscribe('f', a, Handle) End(a) End(7) End('b') Event.Publish('e', 1) Event.Publish('f', 2)"), "");
  EXPECT_EQ(Logged(), "b1,72");
  Frame();  // the queued subscription of `a` went with it
  ASSERT_EQ(Run("Event.Publish('f', 3) Event.Subscribe('e', a, Handle)"), "");
  EXPECT_EQ(Logged(), "73");
  Frame();  // a later subscription of the same table counts again
  ASSERT_EQ(Run("Event.Publish('e', 4)"), "");
  EXPECT_EQ(Logged(), "b4,a4");
}

// Ending during a publish (an OnDestroy run by a quit inside a subscriber)
// stops that very publish from reaching the ended component; the rest go on.
TEST_F(EventBusTest, EndingDuringAPublishSkipsTheRestOfItsCalls) {
  ASSERT_EQ(Run(R"(
    a = {name = "a"} b = {name = "b"}
    function Handle(self, e) Log(self.name .. e) end
    Event.Subscribe("e", b, function(self, e) Log("b" .. e) End(a) Event.Publish("inner", e) end)
    Event.Subscribe("e", a, Handle)
    Event.Subscribe("inner", a, Handle)
    Event.Subscribe("e", b, Handle)
  )"), "");
  Frame();
  ASSERT_EQ(Run("Event.Publish('e', 1)"), "");
  EXPECT_EQ(Logged(), "b1,b1");
  ASSERT_EQ(Run("Event.Publish('e', 2) Event.Publish('inner', 3)"), "");
  EXPECT_EQ(Logged(), "b2,b2");
}

// A component that never subscribed ends at the cost of one lookup.
TEST_F(EventBusTest, EndingAComponentWithoutSubscriptionsAllocatesNothing) {
  ASSERT_EQ(Run("c = {} other = {} Event.Subscribe('e', other, print)"), "");
  Frame();
  const luab::LuaRef component = luab::LuaRef::Global(L, "c");
  const int64_t before = HeapAllocations();
  for (int i = 0; i < 100; ++i) EndSubscriptionsOf(component);
  EXPECT_EQ(HeapAllocations(), before);
}
