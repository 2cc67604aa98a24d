-- Builds bodies that the dying actors' own OnDestroy calls never reach: one on a
-- component that never had its start pass, one on a Rigidbody made by a script.
OrphanMaker = {
  OnStart = function(self)
    local lost = Actor.Find("Lost")
    self.early = lost:AddComponent("Rigidbody")
    self.early:OnStart()
    Actor.Destroy(lost)

    local also_lost = Actor.Find("AlsoLost")
    self.free = Rigidbody()
    self.free.actor = also_lost
    self.free:OnStart()
    Actor.Destroy(also_lost)
  end,
  OnUpdate = function(self)
    if Application.GetFrame() == 2 then
      Debug.Log("early body left " .. tostring(self.early:GetMass() > 0))
      Debug.Log("free body left " .. tostring(self.free:GetMass() > 0))
      Debug.Log("rays " .. #Physics.RaycastAll(Vector2(-5, 0), Vector2(1, 0), 10))
      Application.Quit()
    end
  end
}
