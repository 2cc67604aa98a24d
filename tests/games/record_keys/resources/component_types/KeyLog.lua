-- Logs every press and release of a few keys with its frame number, and b
-- once it has been held for 10 frames; Escape quits.
local keys = {"a", "b", "space"}

KeyLog = {
  held_b = 0,
  OnStart = function(self)
    Debug.Log("ready")
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    for _, key in ipairs(keys) do
      if Input.GetKeyDown(key) then Debug.Log(frame .. " down " .. key) end
      if Input.GetKeyUp(key) then Debug.Log(frame .. " up " .. key) end
    end
    self.held_b = Input.GetKey("b") and self.held_b + 1 or 0
    if self.held_b == 10 then Debug.Log(frame .. " held b") end
    if Input.GetKeyDown("escape") then
      Debug.Log(frame .. " quit")
      Application.Quit()
    end
  end,
}
