-- A body with neither collider nor trigger falls through the floor unnoticed.
GhostProbe = {
  watch = false,
  OnUpdate = function(self)
    if not self.watch or Application.GetFrame() ~= 50 then return end
    local p = self.actor:GetComponent("Rigidbody"):GetPosition()
    Debug.Log("Ghost below floor " .. tostring(p.y > 3))
    Debug.Log("Ghost hit by rays " .. #Physics.RaycastAll(Vector2(-1, p.y), Vector2(1, 0), 2))
    Application.Quit()
  end,
  OnCollisionEnter = function(self, c) Debug.Log(self.actor:GetName() .. " collision") end,
  OnTriggerEnter = function(self, c) Debug.Log(self.actor:GetName() .. " trigger") end
}
