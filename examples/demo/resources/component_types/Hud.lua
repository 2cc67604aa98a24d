-- Title, help and a count of crate landings, fed by the event bus.
Hud = { hits = 0 }

function Hud:OnStart()
  Event.Subscribe("crate_hit", self, self.OnCrateHit)
end

function Hud:OnCrateHit(event)
  self.hits = self.hits + 1
end

function Hud:OnUpdate()
  Text.Draw("Troupe demo", 16, 12, "DejaVuSans", 28, 240, 240, 255, 255)
  Text.Draw("arrows/A D: run   space: jump   C: crate   R: restart   Esc: quit",
            16, 48, "DejaVuSans", 14, 190, 190, 210, 255)
  Text.Draw("landings: " .. self.hits, 16, 70, "DejaVuSans", 16, 255, 220, 120, 255)
  local mouse = Input.GetMousePosition()
  Image.DrawPixel(mouse.x, mouse.y, 255, 255, 255, 255)
end
