-- One check per frame; the test reads the saved frames, standard output and
-- render_logger.txt. Window 640 x 360, white background.
local red, green, blue = {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}

local function Rect(x, y, w, h, c, order)
  Image.DrawRect(x, y, w, h, c[1], c[2], c[3], c[4], order or 0)
end

local function RectUI(x, y, w, h, c, order)
  Image.DrawRectUI(x, y, w, h, c[1], c[2], c[3], c[4], order or 0)
end

local function LineUI(x1, y1, x2, y2, c)
  Image.DrawLineUI(x1, y1, x2, y2, c[1], c[2], c[3], c[4])
end

local function Show(label, v)
  Debug.Log(string.format("%s %.3f %.3f", label, v.x, v.y))
end

ShapeDraws = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 0 then
      -- 0.32 x 0.32 units at the origin: 32 x 32 pixels at (304, 164).
      Rect(0, 0, 0.32, 0.32, red)
      -- Equal orders keep call order: at x = -2 the rectangle is on top,
      -- at x = 2 the image.
      Image.Draw("blue32", -2, 0)
      Rect(-2, 0, 0.32, 0.32, red)
      Rect(2, 0, 0.32, 0.32, red)
      Image.Draw("blue32", 2, 0)
      -- Order 1 goes over order 0 whatever the call order.
      Rect(-2, 1, 0.32, 0.32, red, 1)
      Image.DrawEx("blue32", -2, 1, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, 0)
      Image.DrawEx("blue32", 2, 1, 0, 1, 1, 0.5, 0.5, 255, 255, 255, 255, 1)
      Rect(2, 1, 0.32, 0.32, red, 0)
      -- Colours keep the low 8 bits of the truncated value: (0, 255, 0).
      Image.DrawRect(0, 1, 0.32, 0.32, 256.9, -1, 0, 255, 0)
      -- Off screen: culled, no harm.
      Rect(100, 0, 0.32, 0.32, red)
    elseif frame == 1 then
      Camera.SetPosition(1, 0)
      Camera.SetZoom(2)
      -- Scene (202, 32) to (218, 48), times 2: pixels 404..435, 64..95.
      Rect(1.5, -0.5, 0.16, 0.16, red)
      -- A negative size draws as its absolute value, as DrawEx's scale does.
      Rect(2.5, 0.5, -0.16, 0.16, green)
      -- An image's centre is where WorldToScreen puts its world point.
      Image.Draw("blue32", 0.5, 0.5)
      Show("to screen", Camera.WorldToScreen(0.5, 0.5))
      Show("to world", Camera.ScreenToWorld(220, 280))
      Show("corner", Camera.ScreenToWorld(0, 0))
    elseif frame == 2 then
      Camera.SetPosition(0, 0)
      Camera.SetZoom(1)
      RectUI(10.9, 20.2, 30, 20, red)
      -- UI rectangles sort with UI images.
      Image.DrawUIEx("blue32", 100, 100, 255, 255, 255, 255, 1)
      RectUI(100, 100, 32, 32, red, 0)
      RectUI(200, 100, 32, 32, red)
      Image.DrawUI("blue32", 200, 100)
      Image.DrawUI("blue32", 300, 100)
      RectUI(300, 100, 32, 32, red)
      -- Nothing for a size of zero or below.
      RectUI(400, 100, -10, 10, red)
      RectUI(400, 100, 10, 0, red)
      Image.DrawRectUI(500, 100, 20, 20, 256, 511, -256, 255, 0)
      -- Layers: a scene rectangle under a UI rectangle under a line.
      Rect(-2.5, 1.0, 0.4, 0.4, red)
      RectUI(50, 260, 20, 20, green)
      LineUI(50, 270, 69, 270, blue)
      -- Hostile sizes stay cheap and harmless.
      Image.DrawRectUI(2147483647, 0, 2147483647, 10, 0, 0, 0, 255, 0)
      Image.DrawRect(0, 0, 0 / 0, 1, 0, 0, 0, 255, 0)
    elseif frame == 3 then
      LineUI(10, 300, 20, 300, red)
      LineUI(30, 290, 30, 299, blue)
      LineUI(40, 300, 50, 310, green)
      -- Lines and pixels in call order.
      Image.DrawPixel(60, 300, 255, 0, 0, 255)
      LineUI(55, 300, 65, 300, blue)
      LineUI(70, 300, 80, 300, blue)
      Image.DrawPixel(75, 300, 255, 0, 0, 255)
      -- Far ends are clipped before drawing; the visible part stays on the diagonal.
      Image.DrawLineUI(-2e9, -2e9, 2e9, 2e9, 0, 0, 0, 255)
      -- Truncated like DrawPixel: 100.9 -> 100.
      Image.DrawLineUI(100.9, 340.5, 110.2, 340.7, 0, 0, 255, 255)
      -- Huge rectangles are pulled in and still cover the window.
      Image.DrawRect(0, 0, 1e30, 1e30, 0, 255, 0, 255, -5)
    elseif frame == 4 then
      Application.Quit()
    end
  end
}
