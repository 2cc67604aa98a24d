SelfDestroyer = {
  OnUpdate = function(self)
    Actor.Destroy(self.actor)
    Actor.Destroy(self.actor)
    Actor.Destroy(nil)
    Actor.Destroy(5)
    Debug.Log("found " .. tostring(Actor.Find("Victim")))
  end,
}
