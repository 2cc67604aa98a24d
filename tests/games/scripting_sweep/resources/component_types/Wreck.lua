-- Destroys its own actor in the middle of the actor's update.
Wreck = {
  OnUpdate = function(self)
    Debug.Log("wreck")
    Actor.Destroy(self.actor)
  end,
  OnDestroy = function(self) Debug.Log("wreck destroyed") end,
}
