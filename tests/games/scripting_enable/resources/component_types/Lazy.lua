-- Starts disabled from its scene entry.
Lazy = {
  OnStart = function(self) Debug.Log("lazy start") end,
  OnUpdate = function(self) Debug.Log("lazy update " .. Application.GetFrame()) end,
}
