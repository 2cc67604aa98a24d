Drawer = {
  OnUpdate = function(self)
    Image.Draw("red32", 0, 0)
    Scene.Load("next")
  end,
  -- Runs at the change, after frame 0 was presented: the draw must not reach frame 1.
  OnDestroy = function(self)
    Debug.Log("drawer destroy")
    Image.Draw("red32", 0, 0)
  end,
}
