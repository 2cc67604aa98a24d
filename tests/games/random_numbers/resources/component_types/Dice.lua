-- Drawn while the component type loads: the seed must already be in place.
local drawn_at_load = math.random(1, 1000000)

Dice = {
  OnStart = function(self)
    Debug.Log(drawn_at_load .. " " .. math.random(1, 1000000) .. " " .. math.random(1, 1000000))
    Application.Quit()
  end,
}
