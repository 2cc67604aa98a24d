-- A game without any Rigidbody has no world: rays find nothing.
NoWorldProbe = {
  OnUpdate = function(self)
    local hit = Physics.Raycast(Vector2(0, 0), Vector2(1, 0), 100)
    local all = Physics.RaycastAll(Vector2(0, 0), Vector2(1, 0), 100)
    Debug.Log("frame " .. Application.GetFrame() .. " hit " .. tostring(hit) .. " all " .. #all)
    if Application.GetFrame() == 1 then Application.Quit() end
  end
}
