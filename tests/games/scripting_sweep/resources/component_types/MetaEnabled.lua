-- From its start on, reading its enabled field fails.
MetaEnabled = {
  OnUpdate = function(self) Debug.Log("never called either") end,
  OnStart = function(self)
    rawset(self, "enabled", nil)
    setmetatable(self, {__index = function(_, key)
      if key == "enabled" then error("no enabled to read") end
      return MetaEnabled[key]
    end})
  end,
}
