-- Left and right walk, up or space jumps while standing on the ground.
PlayerControl = { speed = 2.5, jump_speed = 5 }

function PlayerControl:OnStart()
  self.body = self.actor:GetComponentByKey("body")
end

function PlayerControl:OnUpdate()
  local velocity = self.body:GetVelocity()
  local direction = 0
  if Input.GetKey("left") then direction = direction - 1 end
  if Input.GetKey("right") then direction = direction + 1 end
  velocity.x = direction * self.speed
  local position = self.body:GetPosition()
  -- Standing: the ground (the map's colliders) is right below the feet.
  local standing = Physics.Raycast(position, Vector2(0, 1), 0.15, "ground") ~= nil
  if standing and (Input.GetKeyDown("up") or Input.GetKeyDown("space")) then velocity.y = -self.jump_speed end
  self.body:SetVelocity(velocity)
  self.body:SetRotation(0)
  Image.DrawEx("player", position.x, position.y, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, 0)
end
