-- Runs before the Rigidbody under key "1" has built its body.
EarlyProbe = {
  OnStart = function(self)
    local rb = self.actor:GetComponent("Rigidbody")
    self.rb = rb
    rb:SetPosition(Vector2(3, 4))
    local p = rb:GetPosition()
    Debug.Log("Early before start " .. p.x .. " " .. p.y .. " rotation " .. rb:GetRotation())
    Debug.Log("Early foo " .. tostring(rb.foo))
    local ok, err = pcall(function() rb.foo = 1 end)
    Debug.Log("Early assign foo " .. tostring(ok) .. " " .. err)
  end,
  OnUpdate = function(self)
    if Application.GetFrame() == 2 then
      local p = self.rb:GetPosition()
      p.x = 100  -- a copy: the body does not move
      p = self.rb:GetPosition()
      Debug.Log("Early after start " .. p.x .. " " .. p.y)
    end
  end
}
