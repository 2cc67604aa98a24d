OrphanProbe = {
  OnCollisionEnter = function(self, c) Debug.Log("collision with " .. tostring(c.other)) end,
  OnTriggerEnter = function(self, c) Debug.Log("trigger with " .. tostring(c.other)) end
}
