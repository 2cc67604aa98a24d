-- Numbers no game should pass; none of them may crash the engine.
local nan = 0 / 0
local inf = math.huge
BadNumbers = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      Image.DrawEx("red32", 0, 0, 1e10, 1e30, 1e30, 0.5, 0.5, 1e20, -1e20, nan, inf, nan)
      Image.DrawEx("red32", nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, nan, -inf)
      Image.DrawEx("red32", -inf, inf, 0, -inf, inf, inf, -inf, 0, 0, 0, 0, inf)
      Image.DrawEx("red32", 1e30, -1e30, 0, 1, 1, 1e30, 1e30, 0, 0, 0, 0, 0)
      Image.DrawUIEx("red32", 1e20, -1e20, nan, inf, -inf, 1e20, nan)
      Image.DrawUIEx("red32", -2147483648, 2147483647, 0, 0, 0, 0, 0)
      Image.DrawPixel(nan, inf, -inf, 1e20, -1e20, nan)
      Camera.SetPosition(nan, inf)
    elseif frame == 1 then
      Camera.SetPosition(inf, -inf)
      Camera.SetZoom(inf)
      Image.Draw("red32", 0, 0)
    elseif frame == 2 then
      Camera.SetZoom(1e-30)
      Camera.SetPosition(0, 0)
      Image.Draw("red32", 0, 0)
    elseif frame == 3 then
      Camera.SetZoom(1e30)
      Image.Draw("red32", 0, 0)
    elseif frame == 4 then
      Camera.SetZoom(1)
      Image.Draw("red32", 0, 0)
    end
  end
}
