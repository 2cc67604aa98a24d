Ghost = {
  OnStart = function(self)
    Event.Subscribe("tick", self, self.OnTick)
  end,
  OnUpdate = function(self)
    if Application.GetFrame() == 1 then
      Actor.Destroy(self.actor)
    end
  end,
  OnDestroy = function(self)
    Event.Publish("tick", "gone")
  end,
  OnTick = function(self, frame)
    Debug.Log("ghost got " .. frame)
  end
}
