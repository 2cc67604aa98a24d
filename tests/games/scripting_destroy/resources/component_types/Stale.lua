-- Keeps the victim in a global past its end.
Stale = {
  OnStart = function(self) kept = Actor.Find("Victim") end,
  OnUpdate = function(self)
    if Application.GetFrame() == 1 then Debug.Log(kept:GetName()) end
  end,
}
