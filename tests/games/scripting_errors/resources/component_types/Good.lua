Good = {
  OnStart = function(self) Debug.Log(self.actor:GetName() .. " start " .. self.key) end,
  OnUpdate = function(self) Debug.Log(self.actor:GetName() .. " update " .. self.key) end,
  OnLateUpdate = function(self)
    Debug.Log(self.actor:GetName() .. " late " .. self.key)
    if self.actor:GetName() == "E2" then Application.Quit() end
  end,
}
