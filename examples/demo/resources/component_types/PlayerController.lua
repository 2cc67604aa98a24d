-- Arrow keys or A/D to run, space or W or up to jump; the camera follows.
PlayerController = { speed = 3, jump_speed = 5, grounded = false }

function PlayerController:OnStart()
  self.body = self.actor:GetComponent("Rigidbody")
  self.sprite = self.actor:GetComponent("Sprite")
  Event.Subscribe("crate_hit", self, self.OnCrateHit)
  self.flash = 0
end

function PlayerController:OnUpdate()
  if Input.GetKeyDown("escape") then Application.Quit() end

  local velocity = self.body:GetVelocity()
  local direction = 0
  if Input.GetKey("left") or Input.GetKey("a") then direction = direction - 1 end
  if Input.GetKey("right") or Input.GetKey("d") then direction = direction + 1 end
  velocity.x = direction * self.speed
  -- The sprite runs after this component (its key sorts after ours), so it
  -- shows this frame's steps.
  self.sprite.walking = direction ~= 0
  if direction ~= 0 then self.sprite.facing = direction end
  if self.grounded and (Input.GetKeyDown("space") or Input.GetKeyDown("up") or Input.GetKeyDown("w")) then
    velocity.y = -self.jump_speed
    self.grounded = false
  end
  self.body:SetVelocity(velocity)
  self.body:SetRotation(0)

  local position = self.body:GetPosition()
  local camera_x = Camera.GetPositionX()
  Camera.SetPosition(camera_x + (position.x - camera_x) * 0.1, 0)

  if self.flash > 0 then
    self.flash = self.flash - 1
    Text.Draw("bump!", 360, 100, "DejaVuSans", 20, 255, 255, 255, 255)
  end
end

function PlayerController:OnCollisionEnter(collision)
  if collision.normal.y ~= 0 then self.grounded = true end
end

function PlayerController:OnCrateHit(event)
  self.flash = 10
end
