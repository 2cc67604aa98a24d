-- Leaves no actor behind in its scene, but makes one just before the change.
Solo = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      Actor.Instantiate("Kid")
      Actor.Destroy(self.actor)
      Scene.Load("next")
    end
  end,
  OnDestroy = function(self) Debug.Log("Solo destroy") end,
}
