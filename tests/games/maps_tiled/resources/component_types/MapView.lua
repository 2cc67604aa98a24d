-- Draws the map `map` with its top-left corner at window pixel (x, y), at one
-- image pixel per pixel, in a window of `width` x `height`.
MapView = {
  map = "",
  x = 0,
  y = 0,
  width = 640,
  height = 360,
  OnStart = function(self)
    self.loaded = Map.Load(self.map)
  end,
  OnUpdate = function(self)
    Camera.SetPosition(self.width / 200, self.height / 200)
    self.loaded:Draw(self.x / 100, self.y / 100, 0)
  end
}
