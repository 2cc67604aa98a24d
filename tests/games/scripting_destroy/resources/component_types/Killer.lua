Killer = {
  OnUpdate = function(self)
    if Application.GetFrame() ~= 0 then return end
    local gone = Actor.Instantiate("Ghost")
    Actor.Destroy(gone)
    local ghost = Actor.Instantiate("Ghost")
    Debug.Log("spawned " .. ghost:GetID() .. " " .. tostring(Actor.Find("Ghost") == ghost))
  end,
  OnLateUpdate = function(self)
    Debug.Log("K late " .. Application.GetFrame())
    if Application.GetFrame() == 1 then Application.Quit() end
  end,
}
