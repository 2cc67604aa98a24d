-- One check per frame, 0 to 3; frame 4 quits. The test reads the saved frames
-- and standard output. Window 640 x 360, white background.
local red, green, blue = {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}

local function Circle(x, y, radius, c, order)
  Image.DrawCircle(x, y, radius, c[1], c[2], c[3], c[4], order or 0)
end

local function CircleUI(x, y, radius, c, order)
  Image.DrawCircleUI(x, y, radius, c[1], c[2], c[3], c[4], order or 0)
end

local function Line(x1, y1, x2, y2, c, order)
  Image.DrawLine(x1, y1, x2, y2, c[1], c[2], c[3], c[4], order or 0)
end

RoundShapes = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      local size = Application.GetWindowSize()
      Debug.Log("window " .. size.x .. " x " .. size.y)
      -- Radius 0.1 units is 10 pixels, about the window centre (320, 180).
      Circle(0, 0, 0.1, red)
      -- Sorting with images: order 1 over order 0, else call order.
      Circle(-2, 0, 0.1, red, 1)
      Image.Draw("blue32", -2, 0)
      Image.Draw("blue32", 2, 0)
      Circle(2, 0, 0.1, red)
      Circle(2, 1, 0.1, red)
      Image.Draw("blue32", 2, 1)
      -- A line from pixel (20, 30) to (120, 30).
      Line(-3, -1.5, -2, -1.5, green)
      -- Under an image of a higher order called before it.
      Image.DrawEx("blue32", 0, -1.5, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, 2)
      Line(-1, -1.5, 1, -1.5, green, 1)
      -- Call order with rectangles.
      Image.DrawRect(2, -1.5, 0.32, 0.32, 255, 0, 0, 255, 0)
      Line(1.5, -1.5, 2.5, -1.5, green)
      Line(1.5, -1.2, 2.5, -1.2, green)
      Image.DrawRect(2, -1.2, 0.32, 0.1, 255, 0, 0, 255, 0)
      -- UI circles about the centre of pixel (100, 300).
      CircleUI(100.9, 300.2, 5.7, blue)
      Image.DrawUIEx("blue32", 200, 284, 255, 255, 255, 255, 1)
      CircleUI(216, 300, 10, red)
      CircleUI(316, 300, 10, red)
      Image.DrawUI("blue32", 300, 284)
      Image.DrawUI("blue32", 400, 284)
      CircleUI(416, 300, 10, red)
      -- Half transparent: every pixel blended once.
      CircleUI(540, 300, 20, {255, 0, 0, 128})
    elseif frame == 1 then
      Camera.SetPosition(1, 0)
      Camera.SetZoom(2)
      -- 0.05 units at zoom 2: 10 pixels, about the window centre again.
      Circle(1, 0, 0.05, red)
      -- Scene (160, 40) to (210, 40), times 2: pixels 320 to 420 of row 80.
      Line(1, -0.5, 1.5, -0.5, green)
    elseif frame == 2 then
      -- Hostile numbers: nothing, or the whole window, and no hang.
      Circle(0, 0, 0 / 0, red)
      Circle(0, 0, -1, red)
      Line(-1e30, 1, 1e30, 1, blue)
      Line(0 / 0, 0, 1, 1, red)
      CircleUI(0, 0, -5, red)
      Circle(0, 0, 1e30, green)
    elseif frame == 3 then
      CircleUI(0 / 0, 0, 10, red)
      CircleUI(639, 359, 3e9, {0, 0, 0, 255})
    else
      Application.Quit()
    end
  end
}
