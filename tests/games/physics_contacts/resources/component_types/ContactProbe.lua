-- Logs every contact callback. Both sides of one contact must see the same
-- normal and relative velocity; the first side stores them, the second compares.
local first_side = {}

local function v(p)
  return string.format("%.1f,%.1f", p.x, p.y)
end

local function log(self, event, c)
  local line = self.actor:GetName() .. " " .. event .. " other=" .. c.other:GetName()
  if event:find("Enter") then line = line .. " frame=" .. Application.GetFrame() end
  if event == "CollisionEnter" then
    line = line .. " point_given=" .. tostring(c.point.x ~= -999)
  else
    line = line .. " point=" .. v(c.point) .. " normal=" .. v(c.normal)
  end
  line = line .. " rv_nonzero=" .. tostring(c.relative_velocity:Length() > 0)
  Debug.Log(line)
  local seen = first_side[event]
  if seen == nil then
    first_side[event] = {c.normal.x, c.normal.y, c.relative_velocity.x, c.relative_velocity.y}
  else
    Debug.Log(event .. " same_as_other_side=" .. tostring(seen[1] == c.normal.x and seen[2] == c.normal.y
                                                          and seen[3] == c.relative_velocity.x
                                                          and seen[4] == c.relative_velocity.y))
  end
  c.other = nil  -- a copy: the other side is not affected
end

ContactProbe = {
  push = false,
  OnStart = function(self)
    if self.push then self.actor:GetComponent("Rigidbody"):SetVelocity(Vector2(2, 0)) end
  end,
  OnUpdate = function(self)
    if self.push and Application.GetFrame() == 30 then Application.Quit() end
  end,
  OnCollisionEnter = function(self, c) log(self, "CollisionEnter", c) end,
  OnCollisionExit = function(self, c) log(self, "CollisionExit", c) end,
  OnTriggerEnter = function(self, c) log(self, "TriggerEnter", c) end,
  OnTriggerExit = function(self, c) log(self, "TriggerExit", c) end
}
