-- One check per frame, 0 to 2; frame 3 logs what the sheets say; frames 4
-- to 40 play two animations; frame 41 quits. The test reads the saved frames
-- and standard output. Window 640 x 360, white background.
local white = {255, 255, 255, 255}

local function FrameEx(image, frame, x, y, rotation, sx, sy, px, py, order, c)
  c = c or white
  Image.DrawFrameEx(image, frame, x, y, rotation, sx, sy, px, py, c[1], c[2], c[3], c[4], order)
end

SheetDraws = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      -- 16 x 16 frames centred on world points; (0, 0) is pixel (320, 180).
      Image.DrawFrame("sheet", "red_green", 0, 0)
      -- A trimmed frame: its 8 x 8 pixels sit at (8, 0) of its 16 x 16 frame.
      Image.DrawFrame("sheet", "corner", -1, 0)
      -- Mirrored, the trimmed pixels move to the frame's left.
      FrameEx("sheet", "corner", 1, 0, 0, -1, 1, 0.5, 0.5, 0)
      FrameEx("sheet", 0, 2, 0, 0, -1, 1, 0.5, 0.5, 0)
      -- The array form, by number.
      Image.DrawFrame("strip", 1, -2, 0)
      -- The grid: 10 x 10 frames after a margin of 1, 2 apart.
      Image.DrawFrame("grid", 3, 0, 1)
      Image.DrawFrame("grid", 1.9, 1, 1)
      -- Sorting against whole images and rectangles.
      FrameEx("sheet", "blue", -2, 1, 0, 1, 1, 0.5, 0.5, 1)
      Image.DrawEx("red16", -2, 1, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, 0)
      Image.Draw("red16", -1, 1)
      Image.DrawFrame("sheet", "blue", -1, 1)
      Image.DrawFrame("sheet", "blue", 2, 1)
      Image.Draw("red16", 2, 1)
      Image.Draw("red16", -3, 1)
      Image.DrawFrame("sheet", "blue", -3, 1)
      Image.DrawRect(-3, 1, 0.16, 0.16, 0, 255, 0, 255, 0)
      Image.DrawRect(3, 1, 0.16, 0.16, 0, 255, 0, 255, 0)
      Image.DrawFrame("sheet", "blue", 3, 1)
      -- Far off screen: culled.
      Image.DrawFrame("sheet", "blue", 100, 0)
    elseif frame == 1 then
      -- Pivot at the top-left corner.
      FrameEx("sheet", "red_green", 0, 0, 0, 1, 1, 0, 0, 0)
      -- A quarter turn clockwise about the centre: red on top.
      FrameEx("sheet", "red_green", -2, 0, 90, 1, 1, 0.5, 0.5, 0)
      -- A trimmed frame turns about its untrimmed frame's centre.
      FrameEx("sheet", "corner", 2, 0, 90, 1, 1, 0.5, 0.5, 0)
      -- Twice the size.
      FrameEx("sheet", "corner", -2, 1.2, 0, 2, 2, 0.5, 0.5, 0)
      -- Mirrored vertically, the trimmed pixels move to the frame's bottom.
      FrameEx("sheet", "corner", 0, 1.2, 0, 1, -1, 0.5, 0.5, 0)
    elseif frame == 2 then
      Image.DrawFrameUI("sheet", "corner", 10.9, 20.2)
      Image.DrawFrameUI("sheet", "red_green", 100, 20)
      -- Colour (255, 256, 0): green keeps its low 8 bits, 0.
      Image.DrawFrameUIEx("sheet", "red_green", 200, 20, 255, 256, 0, 255, 0)
      Image.DrawFrameUIEx("sheet", "blue", 300, 20, 255, 255, 255, 255, 1)
      Image.DrawUI("red16", 300, 20)
      Image.DrawUI("red16", 400, 20)
      Image.DrawFrameUI("sheet", "blue", 400, 20)
      Image.DrawFrameUI("grid", 0, 500, 20)
      -- A UI frame over a scene frame.
      Image.DrawFrame("sheet", "blue", 0, 0)
      Image.DrawFrameUI("sheet", "red_green", 312, 172)
    elseif frame == 3 then
      Debug.Log("counts " .. Image.GetFrameCount("sheet") .. " " .. Image.GetFrameCount("strip")
        .. " " .. Image.GetFrameCount("grid") .. " " .. Image.GetFrameCount("red16"))
      local size = Image.GetFrameSize("sheet", "corner")
      Debug.Log("corner " .. size.x .. " x " .. size.y)
      size = Image.GetFrameSize("grid", 2)
      Debug.Log("grid " .. size.x .. " x " .. size.y)
      local sequence = {}
      for _, seconds in ipairs({0, 0.099, 0.1, 0.299, 0.3, 0.399, 0.4, 0.599, 0.6, 0.7}) do
        sequence[#sequence + 1] = Image.GetAnimationFrame("sheet", "all", seconds)
      end
      Debug.Log("all " .. table.concat(sequence, " "))
      sequence = {}
      for _, seconds in ipairs({0, 0.1, 0.3, 0.4, -1}) do
        sequence[#sequence + 1] = Image.GetAnimationFrame("sheet", "back", seconds)
      end
      Debug.Log("back " .. table.concat(sequence, " "))
      sequence = {}
      for _, seconds in ipairs({0, 0.05, 0.1, 0.15}) do
        sequence[#sequence + 1] = Image.GetAnimationFrame("grid", "back", seconds)
      end
      Debug.Log("grid back " .. table.concat(sequence, " "))
      Debug.Log("blink " .. Image.GetAnimationFrame("strip", "blink", 0.15))
    elseif frame <= 40 then
      local now = Application.GetTime()
      local walk = Image.GetAnimationFrame("grid", "walk", now)
      local all = Image.GetAnimationFrame("sheet", "all", now)
      Image.DrawFrameUI("grid", walk, 0, 0)
      Debug.Log(frame .. " " .. walk .. " " .. all)
    else
      Application.Quit()
    end
  end
}
