-- Draws an image where the actor's Rigidbody is, turned with it. With an
-- `animation`, the image is a sprite sheet: its frame 0 while the actor stands,
-- the animation while a controller says it is `walking`, mirrored while it
-- faces left (`facing` -1).
Sprite = { image = "crate", sorting_order = 0, animation = "", walking = false, facing = 1 }

function Sprite:OnUpdate()
  local body = self.actor:GetComponent("Rigidbody")
  if body == nil then return end
  local position = body:GetPosition()
  if self.animation == "" then
    Image.DrawEx(self.image, position.x, position.y, body:GetRotation(), 1, 1, 0.5, 0.5,
                 255, 255, 255, 255, self.sorting_order)
    return
  end
  local frame = 0
  if self.walking then frame = Image.GetAnimationFrame(self.image, self.animation, Application.GetTime()) end
  Image.DrawFrameEx(self.image, frame, position.x, position.y, body:GetRotation(), self.facing, 1, 0.5, 0.5,
                    255, 255, 255, 255, self.sorting_order)
end
