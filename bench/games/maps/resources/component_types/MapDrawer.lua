-- Draws the map named by BENCH_MAP every frame with its top-left corner at
-- window pixel (-80, -70), so the 640 x 360 window shows the same tiles of a
-- 50 x 30 map as of a 1000 x 1000 one. Without BENCH_MAP the frame draws no
-- map, the baseline that the bench takes off.
MapDrawer = { name = os.getenv("BENCH_MAP") }

function MapDrawer:OnStart()
  if self.name then self.map = Map.Load(self.name) end
end

function MapDrawer:OnUpdate()
  if self.map then self.map:Draw(-4, -2.5, 0) end
end
