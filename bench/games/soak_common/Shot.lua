-- Places its body, then destroys its actor `lifetime` frames after it started
-- (a template sets a longer one where the actors should outlive the run's reloads).
Shot = {lifetime = 30}

local next_x = 0

function Shot:OnStart()
  self.born = Application.GetFrame()
  next_x = (next_x + 1) % 40
  local body = self.actor:GetComponent("Rigidbody")
  body:SetPosition(Vector2(next_x * 1.5, 0))
  body:SetVelocity(Vector2(0, 1))
end

function Shot:OnUpdate()
  if Application.GetFrame() - self.born >= self.lifetime then Actor.Destroy(self.actor) end
end
