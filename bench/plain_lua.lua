-- The same work as the engine's actor passes, as a plain Lua loop: one protected
-- method call per object per frame, the method inherited through a metatable.
local count = tonumber(arg[1]) or 10000
local frames = tonumber(arg[2]) or 300

Mover = { t = 0, x = 0 }
function Mover:OnUpdate()
  self.t = self.t + 0.01
  self.x = self.x + math.sin(self.t)
end

local objects = {}
for i = 1, count do
  objects[i] = setmetatable({}, { __index = Mover })
end

local function frame()
  for i = 1, count do
    local object = objects[i]
    pcall(object.OnUpdate, object)
  end
end

for _ = 1, 30 do frame() end  -- the same warm-up as the engine's run
local start = os.clock()
for _ = 1, frames do frame() end
local elapsed = os.clock() - start
print(string.format("%.6f", elapsed / frames * 1000))
