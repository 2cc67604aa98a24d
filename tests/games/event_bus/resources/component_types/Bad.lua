Bad = {
  OnStart = function(self)
    Event.Subscribe("fragile", self, self.OnFragile)
  end,
  OnFragile = function(self, frame)
    error("bad subscriber")
  end
}
