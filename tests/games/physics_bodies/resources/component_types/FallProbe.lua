-- Logs whether the default body keeps falling, then ends the game.
FallProbe = {
  OnStart = function(self)
    self.rb = self.actor:GetComponent("Rigidbody")
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    local y = self.rb:GetPosition().y
    if frame == 0 then
      Debug.Log("Faller y " .. y)
    else
      Debug.Log("Faller frame " .. frame .. " grows " .. tostring(y > self.last_y))
    end
    self.last_y = y
    if frame == 3 then
      -- The body never writes back into the properties.
      Debug.Log("Faller property y " .. self.rb.y)
      Application.Quit()
    end
  end
}
