-- Ends the run after BENCH_FRAMES frames.
Stopper = { frames = tonumber(os.getenv("BENCH_FRAMES")) or 300 }

function Stopper:OnLateUpdate()
  if Application.GetFrame() + 1 >= self.frames then Application.Quit() end
end
