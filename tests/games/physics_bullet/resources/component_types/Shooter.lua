-- Fires one bullet in frame 1, setting its velocity in the same call.
Shooter = {
  OnUpdate = function(self)
    if Application.GetFrame() == 1 then
      local body = Actor.Instantiate("Bullet"):GetComponent("Rigidbody")
      body:SetVelocity(Vector2(6, 0))
      local v = body:GetVelocity()
      Debug.Log("shot velocity " .. v.x .. " " .. v.y)
    end
  end,
  OnLateUpdate = function(self)
    if Application.GetFrame() == 4 then Application.Quit() end
  end,
}
