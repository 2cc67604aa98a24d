-- Lives on P (id 0), which survives the change from main to second.
Adder = {
  OnStart = function(self)
    local mine = self.actor:AddComponent("Tag")
    local theirs = Actor.Find("Q"):AddComponent("Tag")
    Debug.Log(mine.key .. " " .. theirs.key)
    Debug.Log(tostring(self.actor:GetComponent("Tag") == mine))
    Debug.Log(tostring(self.actor:GetComponent("Nope")) .. " " .. #self.actor:GetComponents("Nope"))
    Scene.DontDestroy(self.actor)
    Scene.Load("second")
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    Debug.Log("adder update " .. frame)
    if frame == 1 then
      local r = Actor.Find("R")
      local added = r:AddComponent("Tag")
      Debug.Log(added.key .. " " .. tostring(r:GetComponents("Tag")[2] == added))
      local mine = self.actor:GetComponentByKey("r0")
      self.actor:RemoveComponent(mine)
      Debug.Log(tostring(self.actor:GetComponentByKey("r0")) .. " " .. tostring(mine.enabled))
      local brief = self.actor:AddComponent("Tag")
      self.actor:RemoveComponent(brief)
    elseif frame == 2 then
      -- R's component under the key a: only disabled; it stays on R, and P's
      -- own component a is not touched.
      local r = Actor.Find("R")
      self.actor:RemoveComponent(r:GetComponentByKey("a"))
      Debug.Log(tostring(r:GetComponentByKey("a") ~= nil))
    elseif frame == 3 then
      Application.Quit()
    end
  end,
}
