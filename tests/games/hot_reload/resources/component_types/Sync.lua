-- Meets the test at frames 2, 5, 8 and 11: writes the frame number to the FIFO
-- "ready", then waits for a line on the FIFO "go", while the test changes files.
local ready, go
Sync = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame % 3 ~= 2 or frame > 11 then return end
    ready = ready or io.open("ready", "w")
    go = go or io.open("go", "r")
    ready:write(frame, "\n")
    ready:flush()
    go:read("l")
  end,
}
