-- Frames 0 and 1, and 2 and 3, must look alike: each pair draws one block
-- with Text.DrawEx, then the same lines with Text.Draw where the block's
-- rules put them. Frame 4 draws one plain text for the smoothing check.
-- Frame 0 also logs measurements. Frame 5 quits.
local font, size = "DejaVuSans", 16
local black = {0, 0, 0, 255}

local function Width(text) return Text.Measure(text, font, size).x end

local function Draw(text, x, y)
  Text.Draw(text, x, y, font, size, black[1], black[2], black[3], black[4])
end

local function DrawEx(text, x, y, align, wrap)
  Text.DrawEx(text, x, y, font, size, black[1], black[2], black[3], black[4], align, wrap)
end

TextBlock = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    -- The line spacing: what a second line adds to a block.
    local line_height = Text.Measure("Hello", font, size).y
    local spacing = Text.MeasureEx("Hello\nHello", font, size, 0).y - line_height
    local wrap = Width("aaa bbb")
    if frame == 0 then
      local one = Text.MeasureEx("Hello world", font, size, 0)
      local plain = Text.Measure("Hello world", font, size)
      Debug.Log("one line as Measure: " .. tostring(one.x == plain.x and one.y == plain.y))
      Debug.Log("spacing above 0: " .. tostring(spacing > 0))
      local wrapped = Text.MeasureEx("aaa bbb ccc", font, size, wrap)
      Debug.Log("wrapped: " .. tostring(wrapped.x == wrap and wrapped.y == spacing + line_height))
      local long = Text.MeasureEx("a verylongword b", font, size, Width("a b"))
      Debug.Log("long word alone: " .. tostring(long.x == Width("verylongword")
        and long.y == 2 * spacing + line_height))
      local empty = Text.MeasureEx("\n\n", font, size, 0)
      Debug.Log("empty: " .. empty.x .. " " .. empty.y)
      local ok, message = pcall(function() DrawEx("x", 0, 0, "middle", 0) end)
      Debug.Log(message)
      DrawEx("Hello world\n\nsecond line", 320, 100, "center", 0)
      DrawEx("left\nedge", 10.9, 20.2, "left", 0)
    elseif frame == 1 then
      Draw("Hello world", 320 - Width("Hello world") // 2, 100)
      Draw("second line", 320 - Width("second line") // 2, 100 + 2 * spacing)
      Draw("left", 10, 20)
      Draw("edge", 10, 20 + spacing)
    elseif frame == 2 then
      DrawEx("aaa bbb ccc", 600, 200, "right", wrap)
    elseif frame == 3 then
      Draw("aaa bbb", 600 - wrap, 200)
      Draw("ccc", 600 - Width("ccc"), 200 + spacing)
    elseif frame == 4 then
      Draw("Smooth", 10, 10)
    else
      Application.Quit()
    end
  end
}
