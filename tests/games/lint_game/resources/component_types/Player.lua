-- Moves by `speed` each frame; in frame 2 loads `next_scene`, if set.
Player = {
  speed = 1,
  hit_clip = "",
  OnUpdate = function(self)
    self.x = (self.x or 0) + self.speed
    if Application.GetFrame() == 2 and self.next_scene then Scene.Load(self.next_scene) end
  end,
}
