SelfStart = {
  OnStart = function(self)
    Debug.Log(self.actor:GetName() .. " start " .. self.key)
    Actor.Destroy(self.actor)
  end,
  OnDestroy = function(self) Debug.Log(self.actor:GetName() .. " destroy " .. self.key) end,
}
