-- Prints the resident memory at a quarter and at three quarters of SOAK_FRAMES
-- frames (from /proc/self/status), then ends the run at SOAK_FRAMES.
Soak = {}

local frames = tonumber(os.getenv("SOAK_FRAMES")) or 20000

local function ResidentKilobytes()
  local status = io.open("/proc/self/status")
  if status == nil then return 0 end
  local text = status:read("a")
  status:close()
  return tonumber(text:match("VmRSS:%s*(%d+)")) or 0
end

function Soak:OnLateUpdate()
  local frame = Application.GetFrame()
  if frame == frames // 4 or frame == frames * 3 // 4 then
    print("rss " .. frame .. " " .. ResidentKilobytes())
  elseif frame >= frames then
    Application.Quit()
  end
end
