Mark = {
  OnStart = function(self) Debug.Log(self.actor:GetName() .. " start") end,
  OnDestroy = function(self) Debug.Log(self.actor:GetName() .. " destroy") end,
}
