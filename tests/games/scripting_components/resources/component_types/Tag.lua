Tag = {
  OnStart = function(self) Debug.Log(self.actor:GetName() .. " tag start " .. self.key) end,
  OnUpdate = function(self) Debug.Log(self.actor:GetName() .. " tag update " .. self.key) end,
  OnDestroy = function(self) Debug.Log(self.actor:GetName() .. " tag destroy " .. self.key) end,
}
