-- Drops a crate every few frames, or at once on C; R starts over.
CrateSpawner = { every_frames = 60, max_crates = 10 }

function CrateSpawner:OnStart()
  self.spawned = 0
  self.frame = 0
end

function CrateSpawner:OnUpdate()
  self.frame = self.frame + 1
  if Input.GetKeyDown("r") then Scene.Load("demo") end
  local due = self.frame % self.every_frames == 0 or Input.GetKeyDown("c")
  if due and #Actor.FindAll("crate") < self.max_crates then
    local crate = Actor.Instantiate("Crate")
    local body = crate:GetComponent("Rigidbody")
    body.x = Camera.GetPositionX() + math.sin(self.spawned * 1.7) * 3
    body.y = -2.5
    body.rotation = (self.spawned * 37) % 90
    self.spawned = self.spawned + 1
  end
end
