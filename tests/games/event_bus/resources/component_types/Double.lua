Double = {
  OnStart = function(self)
    Event.Subscribe("tick", self, self.OnTick)
    Event.Subscribe("tick", self, self.OnTick)
  end,
  OnUpdate = function(self)
    if Application.GetFrame() == 2 then
      Event.Unsubscribe("tick", self, self.OnTick)
    end
  end,
  OnTick = function(self, frame)
    Debug.Log("double got " .. frame)
  end
}
