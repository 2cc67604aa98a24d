-- Audio calls in frames 1 and 2, each result logged right after the call's own
-- log line. Frame 3 waits a little so that, in a normal (not harness) run, the
-- sound has time to reach the device before the run ends.
AudioCalls = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 1 then
      Debug.Log("play " .. Audio.Play(1, "beep", false))
      print("printed")
    elseif frame == 2 then
      Debug.Log("play " .. Audio.Play(-1, "beep", true))
      Debug.Log("volume " .. Audio.SetVolume(2, 64.9))
      Debug.Log("volume " .. Audio.SetVolume(2, 64.9))
      Debug.Log("volume " .. Audio.SetVolume(1, -3.7))
      Debug.Log("halt " .. Audio.Halt(3))
      Debug.Log("unreadable " .. Audio.Play(4, "notes", false))
      Debug.Log("halt " .. Audio.Halt(-5))
      Debug.Log("volume " .. Audio.SetVolume(60, 10))
    elseif frame == 3 then
      Application.Sleep(600)
      Application.Quit()
    end
  end,
}
