-- Sets its body moving at `speed` along x and logs every contact it has; Red
-- reports when it has passed Blue. The run ends after 60 frames.
ContactLog = {
  speed = 0,
  OnStart = function(self)
    self.body = self.actor:GetComponent("Rigidbody")
    if self.speed ~= 0 then self.body:SetVelocity(Vector2(self.speed, 0)) end
  end,
  OnUpdate = function(self)
    if self.actor:GetName() == "Red" and not self.passed then
      local blue = Actor.Find("Blue"):GetComponent("Rigidbody")
      if self.body:GetPosition().x > blue:GetPosition().x then
        self.passed = true
        Debug.Log("Red passed Blue")
      end
    end
    if Application.GetFrame() == 60 then Application.Quit() end
  end,
  OnCollisionEnter = function(self, collision)
    Debug.Log(self.actor:GetName() .. " collides with " .. collision.other:GetName())
  end,
}
