-- Colliders from the tile layer, the player from the object layer, placed at
-- its object's centre; logs the player's position at chosen frames.
Level = {
  OnStart = function(self)
    self.map = Map.Load("level")
    local walls = self.map:BuildColliders("ground")
    local body = walls:GetComponentByKey("body")
    body.bounciness = 0
    body.collision_layer = "ground"
    Debug.Log("colliders " .. walls:GetName() .. " " .. body.body_type .. " at " .. body.x .. ", " .. body.y)
    local decor = self.map:BuildColliders("decor", 5, 5):GetComponentByKey("body")
    Debug.Log("decor collides " .. tostring(decor.has_collider))
    local actors, objects = self.map:SpawnObjects("spawns")
    for i, actor in ipairs(actors) do
      local o = objects[i]
      actor:GetComponentByKey("body"):SetPosition(Vector2(o.x + o.width / 2, o.y + o.height / 2))
      Debug.Log("spawned " .. actor:GetName() .. " from " .. o.name)
    end
    self.player = actors[1]:GetComponentByKey("body")
    Debug.Log(select(2, pcall(function() return self.map:SpawnObjects("spawn") end)))
    Debug.Log(select(2, pcall(function() return self.map:BuildColliders("spawns") end)))
  end,
  OnUpdate = function(self)
    self.map:Draw(0, 0, 0)
    local frame = Application.GetFrame()
    if frame == 60 or frame == 160 or frame == 180 or frame == 240 then
      local p = self.player:GetPosition()
      Debug.Log(string.format("frame %d: x %.1f y %.1f", frame, p.x, p.y))
      if frame == 60 then
        local hit = Physics.Raycast(p, Vector2(0, 1), 1, "ground")
        Debug.Log(string.format("ray hits %s at %.2f; %s on default", hit.actor:GetName(), hit.point.y,
                                tostring(Physics.Raycast(p, Vector2(0, 1), 1, "default"))))
      end
    end
  end
}
