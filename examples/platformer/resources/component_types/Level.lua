-- The level is the map drawn in Tiled: its tile layer gives the colliders, its
-- object layer the player, placed at the centre of its object.
Level = {}

function Level:OnStart()
  self.map = Map.Load("level")
  local walls = self.map:BuildColliders("ground")
  local body = walls:GetComponentByKey("body")
  body.collision_layer = "ground"
  body.bounciness = 0
  local actors, objects = self.map:SpawnObjects("actors")
  for i, actor in ipairs(actors) do
    local object = objects[i]
    actor:GetComponentByKey("body"):SetPosition(Vector2(object.x + object.width / 2, object.y + object.height / 2))
  end
  -- The camera's centre on the map's centre: the 640 x 384 window shows it all.
  local columns, rows = self.map:GetSize()
  local tile_width, tile_height = self.map:GetTileSize()
  Camera.SetPosition(columns * tile_width / 200, rows * tile_height / 200)
end

function Level:OnUpdate()
  if Input.GetKeyDown("escape") then Application.Quit() end
  self.map:Draw(0, 0, -10)
end
