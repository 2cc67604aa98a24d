-- Pushes the body sideways; static bodies ignore it, and only dynamic ones fall.
BodyProbe = {
  OnStart = function(self)
    self.rb = self.actor:GetComponent("Rigidbody")
    self.start_x = self.rb:GetPosition().x
    self.rb:SetVelocity(Vector2(1, 0))
    self.rb:AddForce(Vector2(0, -1000))  -- dynamic bodies only
  end,
  OnUpdate = function(self)
    if Application.GetFrame() == 2 then
      local p = self.rb:GetPosition()
      Debug.Log(self.actor:GetName() .. " moved " .. tostring(p.x > self.start_x) .. " rose " .. tostring(p.y < 0))
    end
  end
}
