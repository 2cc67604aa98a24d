Toggler = {
  OnStart = function(self)
    Event.Subscribe("tick", self, self.OnTick)
    Event.Unsubscribe("tick", self, self.OnTick)
    Event.Unsubscribe("tick", self, self.OnOther)
    Event.Subscribe("tick", self, self.OnOther)
  end,
  OnTick = function(self, frame)
    Debug.Log("toggler got " .. frame)
  end,
  OnOther = function(self, frame)
    Debug.Log("toggler other got " .. frame)
  end
}
