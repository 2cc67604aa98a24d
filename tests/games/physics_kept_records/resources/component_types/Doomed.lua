Doomed = {}

function Doomed:OnUpdate()
  if Application.GetFrame() == 2 then Actor.Destroy(self.actor) end
end
