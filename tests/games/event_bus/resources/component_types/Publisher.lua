Publisher = {
  OnUpdate = function(self)
    local frame = Application.GetFrame()
    if frame == 4 then Application.Quit() end
    Debug.Log("publish " .. frame)
    Event.Publish("tick", frame)
    Event.Publish("nobody listens", frame)
    if frame == 2 then
      Event.Publish("fragile", frame)
      Debug.Log("not reached")
    end
  end
}
