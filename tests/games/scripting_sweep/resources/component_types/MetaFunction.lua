-- Listed for OnUpdate at its start; from then on reading OnUpdate fails.
MetaFunction = {
  OnUpdate = function(self) Debug.Log("never called") end,
  OnStart = function(self)
    setmetatable(self, {__index = function(_, key)
      if key == "OnUpdate" then error("no OnUpdate to read") end
      return MetaFunction[key]
    end})
  end,
}
