-- A timer and a score whose texts change every frame.
Hud = { score = 0 }

function Hud:OnUpdate()
  local frame = Application.GetFrame()
  self.score = self.score + 7
  Text.Draw("time " .. frame, 0, 0, "DejaVuSans", 16, 255, 255, 255, 255)
  Text.Draw("score " .. self.score, 0, 30, "DejaVuSans", 16, 255, 255, 0, 255)
end
