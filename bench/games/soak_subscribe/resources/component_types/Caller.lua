-- Makes four listeners every frame and publishes the event they listen to.
Caller = {}

function Caller:OnUpdate()
  for i = 1, 4 do Actor.Instantiate("Listener") end
  Event.Publish("tick", Application.GetFrame())
end
