-- Replaces its own OnUpdate after the start pass listed it.
Fickle = {
  OnStart = function(self) self.OnUpdate = false end,
  OnUpdate = function(self) end,
}
