FragileThree = {
  OnStart = function(self)
    Event.Subscribe("fragile", self, self.OnFragile)
  end,
  OnFragile = function(self, frame)
    Debug.Log("fragile three got " .. frame)
  end
}
