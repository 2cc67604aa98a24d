-- Draws an image where the actor's Rigidbody is, turned with it.
Sprite = { image = "crate", sorting_order = 0 }

function Sprite:OnUpdate()
  local body = self.actor:GetComponent("Rigidbody")
  if body == nil then return end
  local position = body:GetPosition()
  Image.DrawEx(self.image, position.x, position.y, body:GetRotation(), 1, 1, 0.5, 0.5,
               255, 255, 255, 255, self.sorting_order)
end
