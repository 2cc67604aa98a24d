Mover = { t = 0, x = 0 }

function Mover:OnUpdate()
  self.t = self.t + 0.01
  self.x = self.x + math.sin(self.t)
end
