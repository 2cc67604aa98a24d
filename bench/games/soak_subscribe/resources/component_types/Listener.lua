-- Subscribes as it starts and destroys its actor 30 frames later, without
-- unsubscribing: its subscription must end with it.
Listener = {lifetime = 30}

function Listener:OnStart()
  self.born = Application.GetFrame()
  self.ticks = 0
  Event.Subscribe("tick", self, self.OnTick)
end

function Listener:OnUpdate()
  if Application.GetFrame() - self.born >= self.lifetime then Actor.Destroy(self.actor) end
end

function Listener:OnTick(frame)
  self.ticks = self.ticks + 1
end
