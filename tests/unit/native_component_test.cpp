#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include <lua.hpp>
#include <rapidjson/document.h>

#include "api/api.h"
#include "base/component_identity.h"
#include "scripting/component.h"
#include "scripting/lifecycle.h"
#include "scripting/native_component.h"
#include "scripting/scripting.h"

// A native component type is its one registration: a type that scripting has
// never heard of is made, copied from a prototype, set from JSON overrides and
// released through its entry alone.
namespace {

struct Lamp : ComponentIdentity {
  static constexpr const char* kTypeName = "Lamp";
  Lamp() : ComponentIdentity(kTypeName) {}

  float brightness = 1.0f;

  static inline int held_bytes_asked = 0;
  size_t HeldBytes() const {
    ++held_bytes_asked;
    return 4096;
  }
};

void RegisterApiAndLamp(lua_State* L) {
  RegisterScriptingApi(L);
  RegisterNativeComponentClass<Lamp, &Lamp::HeldBytes>(L).Property<&Lamp::brightness>(
      "brightness");
}

Lamp* LampOf(const ComponentRef& component) {
  component->Push();  // stack: component
  Lamp* lamp = luab::TestLiveInstance<Lamp>(LuaState(), -1);
  lua_pop(LuaState(), 1);
  return lamp;
}

TEST(NativeComponent, ATypeIsMadeCopiedSetAndReleasedThroughItsEntry) {
  InitializeScripting(&RegisterApiAndLamp);
  ASSERT_NE(FindNativeComponentType("Lamp"), nullptr);
  EXPECT_EQ(FindNativeComponentType("Lantern"), nullptr);

  const ComponentRef made = MakeComponent(ActorId{}, "Lamp", nullptr);
  Lamp* lamp = LampOf(made);
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(ReadComponentString(made, "type"), "Lamp");
  EXPECT_EQ(ReadComponentString(made, "key"), "???");
  EXPECT_TRUE(lamp->enabled);
  EXPECT_EQ(lamp->brightness, 1.0f);

  rapidjson::Document overrides;
  overrides.Parse(R"({"brightness": 0.25, "enabled": false})");
  ApplyComponentOverrides(made, overrides, "1", "test.template");
  EXPECT_EQ(lamp->brightness, 0.25f);
  EXPECT_FALSE(lamp->enabled);

  // A copy of the prototype, a new object: setting it leaves the prototype as it is.
  const ComponentRef copy = MakeComponent(ActorId{}, "Lamp", made);
  Lamp* copied = LampOf(copy);
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, lamp);
  EXPECT_EQ(copied->brightness, 0.25f);
  EXPECT_TRUE(copied->enabled);  // a made component starts enabled
  copied->brightness = 0.5f;
  EXPECT_EQ(lamp->brightness, 0.25f);

  const int asked = Lamp::held_bytes_asked;
  ReleaseComponent(copy);
  EXPECT_EQ(Lamp::held_bytes_asked, asked + 1);
}

}  // namespace
