-- Two rays a frame: one passes below every body, one goes down through Wall.
-- The run ends after frame 59, when Sleeper has long been asleep.
RayCaster = {
  OnUpdate = function(self)
    Physics.Raycast(Vector2(-3, 1.5), Vector2(1, 0), 6)
    Physics.Raycast(Vector2(0.25, -1.6), Vector2(0, 1), 3)
    if Application.GetFrame() == 59 then Application.Quit() end
  end
}
