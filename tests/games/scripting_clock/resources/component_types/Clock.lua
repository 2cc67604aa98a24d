-- Outside harness mode time is real: frames are paced at 16 ms or more.
local times = {}

Clock = {
  OnStart = function(self)
    times.start = Application.GetTime()
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    times[frame] = Application.GetTime()
    if frame == 10 then
      Debug.Log("started at or after 0 " .. tostring(times.start >= 0))
      Debug.Log("never backwards " .. tostring(times.start <= times[0] and times[0] <= times[1]))
      Debug.Log("nine paced frames " .. tostring(times[10] - times[1] >= 0.13))
      Application.Quit()
    end
  end
}
