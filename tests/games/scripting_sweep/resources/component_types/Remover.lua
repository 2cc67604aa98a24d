Remover = {
  OnUpdate = function(self)
    if Application.GetFrame() == 0 then
      Debug.Log("removing")
      self.actor:RemoveComponent(self.actor:GetComponentByKey("2"))
    end
  end,
}
