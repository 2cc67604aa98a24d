-- 10,000 draws a frame of 16 x 16 pixels spread over the window: frames of
-- one sheet, stepping with the sheet's animation (BENCH_MODE=frames), or the
-- same pixels cut into four images of their own (BENCH_MODE=images). Both
-- loops do the same Lua work but for the call they make.
Drawer = { count = 10000, mode = os.getenv("BENCH_MODE") or "frames" }

local images = {"f0", "f1", "f2", "f3"}

function Drawer:OnUpdate()
  local base = Image.GetAnimationFrame("sheet", "walk", Application.GetTime())
  local count = self.count
  if self.mode == "frames" then
    local DrawFrame = Image.DrawFrame
    for i = 0, count - 1 do
      DrawFrame("sheet", (base + i) % 4, (i % 100) * 0.06 - 3, (i // 100) * 0.034 - 1.7)
    end
  else
    local Draw = Image.Draw
    for i = 0, count - 1 do
      Draw(images[(base + i) % 4 + 1], (i % 100) * 0.06 - 3, (i // 100) * 0.034 - 1.7)
    end
  end
end
