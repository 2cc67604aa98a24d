-- One check per frame; the test reads the saved frames and render_logger.txt.
SceneDraws = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      Debug.Log("zoom " .. tostring(Camera.GetZoom() == 1))
      Camera.SetPosition(2.5, -1)
      Debug.Log("position " .. tostring(Camera.GetPositionX() == 2.5 and Camera.GetPositionY() == -1))
      Camera.SetPosition(0, 0)
      Image.Draw("red32", 0, 0)
    elseif frame == 1 then
      Image.Draw("red32", 1, 0)
      Image.Draw("red32", 100, 0) -- far off screen: culled
    elseif frame == 2 then
      Camera.SetZoom(2)
      Image.Draw("red32", 0, 0)
    elseif frame == 3 then
      Camera.SetZoom(1)
      -- pivot -0.5 px puts the left edge at 20.5
      Image.DrawEx("red32", -3, 0, 0, 1, 1, -0.015625, 0.5, 255, 255, 255, 255, 0)
    elseif frame == 4 then
      Image.DrawEx("halves", 0, 0, 0, -1, 1, 0.5, 0.5, 255, 255, 255, 255, 0)
      Image.DrawEx("halves", 0, 1, 0, -1, -2, 0.5, 0.5, 255, 255, 255, 255, 0)
    elseif frame == 5 then
      -- at x = -1: order -1 goes first although called second
      Image.DrawEx("red32", -1, 0, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, 0)
      Image.DrawEx("blue32", -1, 0, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, -1)
      -- at x = 1 and x = 2: ties keep call order
      Image.Draw("blue32", 1, 0)
      Image.Draw("red32", 1, 0)
      Image.Draw("red32", 2, 0)
      Image.Draw("blue32", 2, 0)
    elseif frame == 6 then
      Image.DrawEx("white32", 0, 0, 45.9, 1, 1, 0.5, 0.5, 300, 255, 255, 255, 0)
      Image.DrawUI("red32", 10.9, 20.2)
    elseif frame == 7 then
      Image.Draw("red32", 0, 0)
    elseif frame == 8 then
      Camera.SetZoom(0)
      Image.Draw("red32", 0, 0)
      Image.DrawUI("blue32", 0, 0)
    elseif frame == 9 then
      Camera.SetZoom(-1)
      Image.Draw("red32", 0, 0)
      Image.DrawPixel(5, 5, 0, 0, 0, 255)
      -- UI order 1 is drawn over order 0 though called first; colours keep their low 8 bits.
      Image.DrawUIEx("white32", 50, 50, 300, -1, 256, 255, 1)
      Image.DrawUIEx("blue32", 50, 50, 255, 255, 255, 255, 0)
    end
  end
}
