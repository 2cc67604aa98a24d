-- Times BENCH_FRAMES frames after a warm-up in processor time, prints the
-- milliseconds per frame, and ends the run.
Stopper = { frames = tonumber(os.getenv("BENCH_FRAMES")) or 300, warmup = 30 }

function Stopper:OnLateUpdate()
  local frame = Application.GetFrame()
  if frame == self.warmup then self.started = os.clock() end
  if frame == self.warmup + self.frames then
    print(string.format("%.4f", (os.clock() - self.started) * 1000 / self.frames))
    Application.Quit()
  end
end
