-- Logs every pass it is called in.
Probe = {
  OnStart = function(self) Debug.Log(self.actor:GetName() .. " start " .. self.key) end,
  OnUpdate = function(self) Debug.Log(self.actor:GetName() .. " update " .. self.key) end,
  OnLateUpdate = function(self) Debug.Log(self.actor:GetName() .. " late " .. self.key) end,
}
