Quitter = {
  OnLateUpdate = function(self)
    if Application.GetFrame() == 1 then Application.Quit() end
  end,
}
