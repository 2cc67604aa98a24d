-- Lives on Keeper (id 0), which survives the change to the third scene.
Scener = {
  count = 0,
  OnStart = function(self)
    Debug.Log("keeper start " .. Scene.GetCurrent())
    Scene.DontDestroy(nil)
    Scene.DontDestroy(self.actor)
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    self.count = self.count + 1
    Debug.Log("keeper update " .. frame .. " " .. Scene.GetCurrent())
    if frame == 0 then
      Scene.Load("second")
      Scene.Load("third")
      Debug.Log("still " .. Scene.GetCurrent())
    elseif frame == 2 then
      Debug.Log("keeper " .. self.count .. " " .. self.actor:GetID())
      Application.Quit()
    end
  end,
}
