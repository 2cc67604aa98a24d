-- Values of the everyday API, one line each; the test checks them exactly.
local function Show(label, v)
  Debug.Log(string.format("%s %.3f %.3f", label, v.x, v.y))
end

local function Try(f)
  local ok, message = pcall(f)
  Debug.Log(ok and "no error" or message)
end

Everyday = {
  OnStart = function(self)
    -- Before any Rigidbody has started there is no world yet.
    Show("gravity", Physics.GetGravity())
    Physics.SetGravity(Vector2(3, 0))
    Show("gravity", Physics.GetGravity())
    local size = Image.GetSize("strip")
    Debug.Log("strip " .. size.x .. " " .. size.y)
    size = Image.GetSize("broken")
    Debug.Log("broken " .. size.x .. " " .. size.y)
    local text = Text.Measure("GAME OVER", "DejaVuSans", 16)
    Debug.Log("measure " .. text.x .. " " .. text.y)
    local truncated = Text.Measure("GAME OVER", "DejaVuSans", 16.9)
    Debug.Log("size truncated " .. tostring(truncated.x == text.x and truncated.y == text.y))
    local a, ay = Text.Measure("a", "DejaVuSans", 16), Text.Measure("Ay", "DejaVuSans", 16)
    Debug.Log("one line height " .. tostring(a.y == ay.y and a.y == text.y))
    local empty = Text.Measure("", "DejaVuSans", 16)
    Debug.Log("empty " .. empty.x .. " " .. empty.y)
    local zero = Text.Measure("a", "DejaVuSans", 0)
    Debug.Log("size 0 " .. zero.x .. " " .. zero.y)
    Debug.Log("time " .. Application.GetTime())
    Try(function() Image.DrawRect(1, nil) end)
    Try(function() Image.DrawRectUI(1, 2, 3, 4, 5, 6, 7, 8, "x") end)
    Try(function() Image.DrawLineUI(1, 2, 3, {}) end)
    Try(function() Text.Measure("a", "DejaVuSans") end)
    Try(function() Camera.ScreenToWorld(1) end)
    Try(function() Camera.WorldToScreen("a", 1) end)
    Try(function() Physics.SetGravity(nil) end)
    Try(function() Physics.SetGravity(5) end)
    Try(function() Physics.SetGravity(Vector2(0 / 0, 0)) end)
    Show("gravity", Physics.GetGravity())
  end,
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    local body = self.actor:GetComponent("Rigidbody")
    if frame == 1 then
      -- One step under (3, 0): 3 / 60 units per second.
      Show("velocity", body:GetVelocity())
      Physics.SetGravity(Vector2(0, -6))
      Show("gravity", Physics.GetGravity())
    elseif frame == 2 then
      Show("velocity", body:GetVelocity())
    end
    if frame == 1 or frame == 3 or frame == 30 then
      Debug.Log("time " .. frame .. " " .. Application.GetTime())
    end
  end
}
