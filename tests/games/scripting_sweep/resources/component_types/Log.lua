Log = {
  OnUpdate = function(self) Debug.Log(self.actor:GetName() .. " update " .. self.key) end,
  OnLateUpdate = function(self) Debug.Log(self.actor:GetName() .. " late " .. self.key) end,
}
