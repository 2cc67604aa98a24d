LateSub = {
  OnStart = function(self)
    Event.Subscribe("tick", self, self.OnTick)
  end,
  OnTick = function(self, frame)
    Debug.Log("late got " .. frame)
  end
}
