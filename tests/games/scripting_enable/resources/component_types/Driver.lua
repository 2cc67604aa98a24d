Driver = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    Debug.Log("driver " .. frame)
    if frame == 1 then
      Actor.Find("L"):GetComponentByKey("a").enabled = true
    elseif frame == 3 then
      Application.Quit()
    end
  end,
}
