-- Audio calls in frames 1 and 2, each result logged right after the call's own
-- log line. From frame 3 on, a run with the disk audio driver goes on until the
-- driver's file holds a loud sample (the clip reached the device), or for at most
-- ten seconds; any other run ends at once.
local output = os.getenv("SDL_AUDIODRIVER") == "disk" and os.getenv("SDL_DISKAUDIOFILE")

-- True once the signed 16-bit samples written since the last look hold a loud one.
local function HeardSomething(self)
  local file = io.open(output, "rb")
  if file == nil then return false end
  file:seek("set", self.read_to)
  local bytes = file:read("a") or ""
  file:close()
  local usable = #bytes - #bytes % 2
  self.read_to = self.read_to + usable
  for i = 1, usable, 2 do
    local sample = string.unpack("<i2", bytes, i)
    if sample > 1000 or sample < -1000 then return true end
  end
  return false
end

AudioCalls = {
  read_to = 0,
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
      self.deadline = os.time() + 10
    elseif frame >= 3 and (not output or HeardSomething(self) or os.time() > self.deadline) then
      Application.Quit()
    end
  end,
}
