Probe = {
  OnStart = function(self)
    self.default = Actor.Find("Default"):GetComponent("ParticleSystem")
    self.clamped = Actor.Find("Clamped"):GetComponent("ParticleSystem")
    self.every3 = Actor.Find("Every3"):GetComponent("ParticleSystem")
    local colors = Actor.Find("Colors"):GetComponent("ParticleSystem")
    Debug.Log("image " .. self.default.image)
    Debug.Log("clamped " .. self.clamped.frames_between_bursts .. " " ..
              self.clamped.burst_quantity .. " " .. self.clamped.duration_frames)
    Debug.Log("colors " .. colors.start_color_r .. " " .. colors.end_color_r)

    local free = ParticleSystem()
    Debug.Log("free [" .. free.image .. "] " .. free:GetNumberOfParticles() .. " " ..
              free.type .. " " .. free.key)
    free:Stop()
    free:Play()
    free:Burst()
    Debug.Log("free burst " .. free:GetNumberOfParticles())
    local ok = pcall(function() free.burst_quantity = 1.5 end)
    Debug.Log("fraction accepted " .. tostring(ok))
    free.burst_quantity = 2.0
    free.start_color_a = -1
    Debug.Log("set " .. free.burst_quantity .. " " .. free.start_color_a)
    ok = pcall(function() free.foo = 1 end)
    Debug.Log("foo accepted " .. tostring(ok) .. " " .. tostring(free.foo))
  end,

  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame <= 6 then
      Debug.Log("every3 " .. frame .. " " .. self.every3:GetNumberOfParticles())
    end
    if frame <= 2 then
      Debug.Log("clamped count " .. self.clamped:GetNumberOfParticles())
    end
    if frame <= 1 or (frame >= 298 and frame <= 301) or frame == 450 then
      Debug.Log("default " .. frame .. " " .. self.default:GetNumberOfParticles())
    end
    if frame == 450 then Application.Quit() end
  end
}
