-- A white 32x32 square that moves 4 pixels right each frame: every frame differs.
Mover = {
  OnUpdate = function(self)
    Image.DrawUI("white32", Application.GetFrame() * 4, 0)
  end,
}
