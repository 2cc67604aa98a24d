-- Builds bodies on ever new layers: the 17th name ends the game.
LayerMaker = {
  OnStart = function(self)
    self.bodies = {}
    for i = 1, 17 do
      local body = Rigidbody()
      body.collision_layer = "layer" .. i
      body:OnStart()
      self.bodies[i] = body
      Debug.Log("built " .. i)
    end
  end,
}
