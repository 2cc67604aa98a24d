-- A crate sparks, bumps and tells everyone when it lands on something.
CrateLogic = {}

function CrateLogic:OnCollisionEnter(collision)
  if collision.other == nil then return end
  local speed = collision.relative_velocity:Length()
  if speed < 1 then return end
  local sparks = self.actor:GetComponent("ParticleSystem")
  local position = self.actor:GetComponent("Rigidbody"):GetPosition()
  sparks.x = position.x
  sparks.y = position.y + 0.25
  sparks:Burst()
  Audio.Play(-1, "bump", false)
  Event.Publish("crate_hit", { crate = self.actor, other = collision.other, speed = speed })
end
