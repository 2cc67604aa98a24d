#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_run.h"

// Two template files take ids 0 and 1; the scene's actors are 2, 3 and 4.
TEST(Template, IdsInheritanceAndOverrides) {
  GameRun run = RunGame("scripting_templates");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "ids 2 3 4\n"
            // instance -> template component -> type; writes stay on the instance
            "speed 7 1 1\n"
            "label template scene\n"
            "extra late late\n"
            // h2's entry for s named another type: only its members were applied
            "h2 s s Other nil\n"
            "h2 stats 2 t\n"
            "made hero 5 1 template\n"
            // override conversions
            "i integer 5\n"
            "f float 5.0\n"
            "p 0.10000000149011612\n"
            "n integer 0\n"
            "speed 1 nil\n"
            "min integer -2147483648\n"
            "huge 1.0000000000000001e+300 3.4028234999999999e+38 3.4028234663852886e+38\n"
            "s text true false\n");
}

// A component's `actor` is the actor's one shared userdata, whichever way the
// component was made (scene entry, template instance, AddComponent, native or
// Lua); a template's native component is copied into each instance, so a write
// on one instance stays there. The third template (Body) takes id 2: the scene's
// actors are 3 and 4, the instances 5 and 6.
TEST(Template, ActorFieldIsTheSharedActorAndNativeCopiesStayApart) {
  GameRun run = RunGame(
      "scripting_templates",
      {.files = {
           {"resources/actor_templates/Body.template",
            R"({"name": "body", "components": {
                 "b": {"type": "Rigidbody", "gravity_scale": 4.0},
                 "s": {"type": "Stats"}}})"},
           {"resources/scenes/main.scene",
            R"({"actors": [{"template": "Body"},
                           {"name": "checker", "components": {"c": {"type": "Check"}}}]})"},
           {"resources/component_types/Check.lua", R"(
Check = {
  OnStart = function(self)
    local a = Actor.Find("body")
    local b = Actor.Instantiate("Body")
    local added = self.actor:AddComponent("Stats")
    Debug.Log("ids " .. a:GetID() .. " " .. self.actor:GetID() .. " " .. b:GetID())
    Debug.Log("shared " .. tostring(rawequal(self.actor, Actor.Find("checker"))) .. " " ..
              tostring(rawequal(a:GetComponent("Rigidbody").actor, a)) .. " " ..
              tostring(rawequal(a:GetComponent("Stats").actor, a)) .. " " ..
              tostring(rawequal(b:GetComponent("Rigidbody").actor, b)) .. " " ..
              tostring(rawequal(b:GetComponent("Stats").actor, b)) .. " " ..
              tostring(rawequal(added.actor, self.actor)))
    a:GetComponent("Rigidbody").gravity_scale = 9
    local c = Actor.Instantiate("Body")
    Debug.Log("copies " .. a:GetComponent("Rigidbody").gravity_scale .. " " ..
              b:GetComponent("Rigidbody").gravity_scale .. " " ..
              c:GetComponent("Rigidbody").gravity_scale .. " " .. c:GetID())
    Application.Quit()
  end,
}
)"}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "ids 3 4 5\n"
            "shared true true true true true true\n"
            "copies 9.0 4.0 4.0 6\n");
}

// A template file may name a template loaded before it (templates load in the
// folder's listing order): its components then inherit from (Lua) or copy
// (native) the other template's, and its own entries override without touching
// the other template. The base is whichever of T1 and T2 the folder lists first.
// Ids: templates 0 to 3, checker 4, the instances 5 and 6.
TEST(Template, TemplateBuiltOnAnotherLoadedBeforeIt) {
  namespace fs = std::filesystem;
  GameRun prepared = PrepareGame(
      "scripting_templates",
      {.files = {{"resources/actor_templates/T1.template", "{}"},
                 {"resources/actor_templates/T2.template", "{}"},
                 {"resources/scenes/main.scene",
                  R"({"actors": [{"name": "checker", "components": {"c": {"type": "Check"}}}]})"}}});
  const fs::path folder = prepared.dir / "resources/actor_templates";
  std::string base;
  std::string derived;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string stem = entry.path().stem().string();
    if (stem != "T1" && stem != "T2") continue;
    (base.empty() ? base : derived) = stem;
  }
  ASSERT_FALSE(derived.empty());
  auto write = [](const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  write(folder / (base + ".template"),
        R"({"name": "base", "components": {
             "s": {"type": "Stats", "label": "base"},
             "b": {"type": "Rigidbody", "gravity_scale": 3.0}}})");
  write(folder / (derived + ".template"),
        R"({"template": ")" + base + R"(", "name": "derived", "components": {
             "s": {"label": "derived", "extra": 1},
             "b": {"x": 5.0},
             "t": {"type": "Stats"}}})");
  write(prepared.dir / "resources/component_types/Check.lua", R"(
Check = {
  OnStart = function(self)
    for _, name in ipairs({")" + base + R"(", ")" + derived + R"("}) do
      local a = Actor.Instantiate(name)
      local s = a:GetComponent("Stats")
      local b = a:GetComponent("Rigidbody")
      Debug.Log(a:GetName() .. " " .. a:GetID() .. " " .. s.label .. " " .. tostring(s.extra) ..
                " " .. s.speed .. " " .. b.gravity_scale .. " " .. b.x .. " " ..
                #a:GetComponents("Stats") .. " " .. s.key .. " " .. b.key)
    end
    Application.Quit()
  end,
}
)");
  GameRun run = RerunGame(prepared);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "base 5 base nil 1 3.0 0.0 1 s b\n"
            "derived 6 derived 1 1 3.0 5.0 2 s b\n");
}
