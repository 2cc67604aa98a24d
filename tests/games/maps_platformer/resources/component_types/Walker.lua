-- Right and left walk, up jumps. The map object's properties set the fields.
Walker = {
  speed = 1, jump_speed = 4, label = "", lives = 0, tint = "",
  OnStart = function(self)
    self.body = self.actor:GetComponentByKey("body")
    Debug.Log(self.label .. " speed " .. self.speed .. " lives " .. self.lives .. " (" .. math.type(self.lives) ..
              ") tint " .. self.tint)
  end,
  OnUpdate = function(self)
    local vx = 0
    if Input.GetKey("right") then vx = self.speed elseif Input.GetKey("left") then vx = -self.speed end
    local vy = self.body:GetVelocity().y
    if Input.GetKeyDown("up") then vy = -self.jump_speed end
    self.body:SetVelocity(Vector2(vx, vy))
  end
}
