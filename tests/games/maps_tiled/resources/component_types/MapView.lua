-- Draws the map `map` with its top-left corner at window pixel (x, y), at one
-- image pixel per pixel, in a window of `width` x `height`. A layer named by
-- `hidden` is left out: the others are drawn one by one then, so they must
-- all be visible.
MapView = {
  map = "",
  x = 0,
  y = 0,
  width = 640,
  height = 360,
  hidden = "",
  OnStart = function(self)
    self.loaded = Map.Load(self.map)
  end,
  OnUpdate = function(self)
    Camera.SetPosition(self.width / 200, self.height / 200)
    if self.hidden == "" then
      self.loaded:Draw(self.x / 100, self.y / 100, 0)
      return
    end
    for _, layer in ipairs(self.loaded:GetLayerNames()) do
      if layer ~= self.hidden then self.loaded:DrawLayer(layer, self.x / 100, self.y / 100, 0) end
    end
  end
}
