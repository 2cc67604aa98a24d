FrameLog = {
  OnUpdate = function(self)
    Debug.Log("update " .. Application.GetFrame())
  end
}
