-- Logs every press and release of a few keys with its frame number; Escape quits.
local keys = {"a", "b", "space"}

KeyLog = {
  OnStart = function(self)
    Debug.Log("ready")
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    for _, key in ipairs(keys) do
      if Input.GetKeyDown(key) then Debug.Log(frame .. " down " .. key) end
      if Input.GetKeyUp(key) then Debug.Log(frame .. " up " .. key) end
    end
    if Input.GetKeyDown("escape") then
      Debug.Log(frame .. " quit")
      Application.Quit()
    end
  end,
}
