-- Gains an OnUpdate only after its start pass sorted it.
NoUpdate = {
  OnStart = function(self)
    Debug.Log("noupdate start")
    self.OnUpdate = function() Debug.Log("never") end
  end,
}
