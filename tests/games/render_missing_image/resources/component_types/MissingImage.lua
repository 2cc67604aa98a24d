MissingImage = {
  OnUpdate = function(self)
    Image.Draw("red32", 0, 0)
    -- Far off screen, but the cull step still has to find the file.
    Image.Draw("nope", 100, 100)
    Debug.Log("scripts ran")
  end
}
