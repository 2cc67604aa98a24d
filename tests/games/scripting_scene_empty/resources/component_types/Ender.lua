Ender = {
  OnUpdate = function(self)
    Debug.Log("kid " .. Actor.Find("Kid"):GetID())
    Application.Quit()
  end,
}
