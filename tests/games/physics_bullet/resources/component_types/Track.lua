-- Logs where its actor's body is, as each frame's scripts see it.
Track = {
  OnUpdate = function(self)
    local x = self.actor:GetComponent("Rigidbody"):GetPosition().x
    Debug.Log(Application.GetFrame() .. " bullet x " .. string.format("%.3f", x))
  end,
}
