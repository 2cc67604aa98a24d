-- Removed in its first update: no late update, and OnDestroy at its actor's
-- turn in the late-update pass, before the next actor's.
Doomed = {
  OnLateUpdate = function(self) Debug.Log("never late") end,
  OnDestroy = function(self) Debug.Log("doomed destroyed") end,
}
