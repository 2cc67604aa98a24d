-- Keeps a CollisionInfo and a HitResult naming the other actor past its end.
Keeper = {}

function Keeper:OnCollisionEnter(collision)
  if kept == nil then kept = collision end
end

function Keeper:OnUpdate()
  local frame = Application.GetFrame()
  if frame == 1 then
    Debug.Log("before " .. kept.other:GetName())
    hit = Physics.Raycast(Vector2(-5, 0), Vector2(1, 0), 10)
    Debug.Log("hit " .. hit.actor:GetName())
  elseif frame == 3 then
    Debug.Log("after " .. tostring(kept.other) .. " " .. tostring(hit.actor))
    Application.Quit()
  end
end
