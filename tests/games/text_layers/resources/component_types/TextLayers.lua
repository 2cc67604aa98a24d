TextLayers = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      -- Called in the reverse of the pass order: pixels, text, UI image.
      for y = 100, 163 do
        for x = 100, 119 do
          Image.DrawPixel(x, y, 0, 255, 0, 255)
        end
      end
      Text.Draw("MM", 100, 100, "DejaVuSans", 24, 0, 0, 0, 255)
      Image.DrawUI("red64", 100, 100)
    elseif frame == 1 then
      Text.Draw("MM", 200, 100, "DejaVuSans", 24, 0, 0, 0, 255)
      Text.Draw("MM", 200, 100, "DejaVuSans", 24, 0, 0, 255, 255)
    elseif frame == 2 then
      Text.Draw("Hello", 10.7, -3.2, "DejaVuSans", 16.9, 0, 0, 0, 255)
    elseif frame == 3 then
      Text.Draw("Hello", 10, -3, "DejaVuSans", 16, 0, 0, 0, 255)
    elseif frame == 4 then
      Text.Draw("Hello", 11, -3, "DejaVuSans", 16, 0, 0, 0, 255)
    elseif frame == 5 then
      -- Text the font renderer refuses, and colours beyond 8 bits.
      Text.Draw("", 10, 10, "DejaVuSans", 16, 0, 0, 0, 255)
      Text.Draw("Hello", 10, -3, "DejaVuSans", 16, 256, 512, -256, 255)
    elseif frame == 6 then
      -- Sizes below one point show nothing; no number may crash.
      Text.Draw("Hello", 10, 10, "DejaVuSans", 0, 0, 0, 0, 255)
      Text.Draw("Hello", 10, 10, "DejaVuSans", -5, 0, 0, 0, 255)
      Text.Draw("Hello", 0 / 0, math.huge, "DejaVuSans", 0 / 0, 0 / 0, math.huge, -math.huge, 255)
      Text.Draw("Hello", 1e20, -1e20, "DejaVuSans", -math.huge, 0, 0, 0, 255)
    end
  end
}
