-- Loads the scene again every 20 frames.
Reloader = {}

function Reloader:OnUpdate()
  local frame = Application.GetFrame()
  if frame > 0 and frame % 20 == 0 then Scene.Load("main") end
end
