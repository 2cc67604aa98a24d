MissingFont = {
  OnUpdate = function(self)
    Debug.Log("before")
    Text.Draw("hello", 0, 0, "nofont", 16, 0, 0, 0, 255)
    Debug.Log("after")
  end
}
