-- Body changes made inside contact callbacks take effect right after the step.
local function f(v)
  if math.abs(v) < 0.0005 then v = 0 end
  return string.format("%.3f", v)
end

extra = nil  -- a Rigidbody made by a script, started inside a callback

LockedProbe = {
  jump = false,
  doomed = false,
  quit_body = false,
  OnStart = function(self)
    self.rb = self.actor:GetComponent("Rigidbody")
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if self.jump and frame == 1 then
      local p = self.rb:GetPosition()
      Debug.Log("Jumper frame 1 at " .. f(p.x) .. " " .. f(p.y) .. " rotation " .. f(self.rb:GetRotation()))
      Debug.Log("extra has body " .. tostring(extra:GetMass() > 0))
    end
    if self.doomed and frame == 1 then Actor.Destroy(self.actor) end
    if self.jump and frame == 5 then Application.Quit() end
  end,
  OnCollisionEnter = function(self, c)
    Debug.Log(self.actor:GetName() .. " CollisionEnter other=" .. c.other:GetName())
    if self.quit_body then
      self.rb:OnDestroy()  -- the body goes right after the step; its exits fire then
      Debug.Log("Quitter has body during callback " .. tostring(self.rb:GetMass() > 0))
    end
    if self.jump then
      self.rb:SetPosition(Vector2(10, 10))
      self.rb:SetRotation(45)
      self.rb:OnStart()  -- already built: nothing happens
      local p = self.rb:GetPosition()
      Debug.Log("Jumper during callback at " .. f(p.x) .. " " .. f(p.y))
      extra = Rigidbody()
      extra.x = -50
      extra:OnStart()
      Debug.Log("extra has body during callback " .. tostring(extra:GetMass() > 0))
    end
  end,
  OnCollisionExit = function(self, c)
    Debug.Log(self.actor:GetName() .. " CollisionExit other=" .. c.other:GetName())
  end,
  OnTriggerEnter = function(self, c)
    Debug.Log(self.actor:GetName() .. " TriggerEnter other=" .. c.other:GetName())
  end,
  OnTriggerExit = function(self, c)
    Debug.Log(self.actor:GetName() .. " TriggerExit other=" .. c.other:GetName())
  end
}
