-- Casts rays along the row of bodies on the x axis.
local function f(v)
  if math.abs(v) < 0.0005 then v = 0 end
  return string.format("%.3f", v)
end

local function show(label, hits)
  Debug.Log(label .. " count " .. #hits)
  for i, hit in ipairs(hits) do
    Debug.Log("  " .. i .. " " .. hit.actor:GetName() .. " point " .. f(hit.point.x) .. " " .. f(hit.point.y)
              .. " normal " .. f(hit.normal.x) .. " " .. f(hit.normal.y) .. " trigger " .. tostring(hit.is_trigger))
  end
end

RayProbe = {
  OnUpdate = function(self)
    if Application.GetFrame() ~= 1 then return end
    local origin, right = Vector2(0, 0), Vector2(1, 0)
    show("all to 9", Physics.RaycastAll(origin, right, 9))
    local nearest = Physics.Raycast(origin, right, 9)
    Debug.Log("nearest " .. nearest.actor:GetName())
    nearest.point.x = 100  -- a copy
    show("all to 12", Physics.RaycastAll(origin, right, 12))
    show("length 5 direction, distance 2", Physics.RaycastAll(origin, Vector2(5, 0), 2))
    Debug.Log("distance 0 " .. tostring(Physics.Raycast(origin, right, 0)) .. " "
              .. #Physics.RaycastAll(origin, right, 0))
    Debug.Log("distance -1 " .. tostring(Physics.Raycast(origin, right, -1)) .. " "
              .. #Physics.RaycastAll(origin, right, -1))
    Debug.Log("zero direction " .. tostring(Physics.Raycast(origin, Vector2(0, 0), 5)) .. " "
              .. #Physics.RaycastAll(origin, Vector2(0, 0), 5))
    show("from inside B2", Physics.RaycastAll(Vector2(4, 0), right, 3))
    local ok, err = pcall(Physics.Raycast, nil, right, 1)
    Debug.Log("nil origin " .. err)
    Application.Quit()
  end
}
