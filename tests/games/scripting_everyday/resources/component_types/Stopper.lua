-- Ends the run in frame 30; a test swaps this file for one that ends it otherwise.
Stopper = {
  OnUpdate = function(self)
    if Application.GetFrame() == 30 then Image.GetSize("nothere") end
  end
}
