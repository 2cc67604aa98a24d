-- A few slow stars behind everything, drawn in scene space so they move with the camera.
Starfield = { count = 30 }

function Starfield:OnStart()
  self.stars = {}
  for i = 1, self.count do
    self.stars[i] = { x = (i * 7.31) % 16 - 8, y = (i * 3.17) % 4 - 3, phase = i }
  end
end

function Starfield:OnUpdate()
  local frame = Application.GetFrame()
  for _, star in ipairs(self.stars) do
    local alpha = 120 + math.floor(100 * math.sin(frame * 0.05 + star.phase))
    Image.DrawEx("star", star.x, star.y, 0, 1, 1, 0.5, 0.5, 255, 255, 255, alpha, -10)
  end
end
