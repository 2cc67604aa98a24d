-- Adds `step` to its own total each frame, logs it, and draws the tile.
Counter = {
  step = 1,
  OnUpdate = function(self)
    self.total = (self.total or 0) + self.step
    Debug.Log(Application.GetFrame() .. " v1 " .. self.total)
    Image.DrawUI("tile", 0, 0)
  end,
}
