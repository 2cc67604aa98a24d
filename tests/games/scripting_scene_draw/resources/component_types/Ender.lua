Ender = {
  OnUpdate = function(self)
    if Application.GetFrame() == 2 then Application.Quit() end
  end,
}
