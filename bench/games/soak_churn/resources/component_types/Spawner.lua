-- Makes four short-lived actors every frame.
Spawner = {}

function Spawner:OnUpdate()
  for i = 1, 4 do Actor.Instantiate("Shot") end
end
