Quitter = {
  OnStart = function(self) Debug.Log("first frame " .. Application.GetFrame() .. " id " .. self.actor:GetID()) end,
  OnLateUpdate = function(self)
    if Application.GetFrame() == 1 then Application.Quit() end
  end,
}
