Quitter = {
  OnUpdate = function(self)
    if Application.GetFrame() == 11 then Application.Quit() end
  end
}
