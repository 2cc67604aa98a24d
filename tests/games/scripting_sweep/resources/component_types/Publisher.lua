-- In frame 1 an "outer" publish reaches two subscribers that each publish
-- "inner", whose one subscriber fails: the first catches the error, the
-- second lets it end the publisher's OnUpdate.
Publisher = {
  OnStart = function(self)
    Event.Subscribe("outer", self, function(_, event)
      local ok, message = pcall(Event.Publish, "inner", event)
      Debug.Log("caught " .. tostring(ok) .. " " .. message)
    end)
    Event.Subscribe("outer", self, function(_, event) Event.Publish("inner", event) end)
    Event.Subscribe("inner", self, function(_, event) error("inner fails on " .. event) end)
  end,
  OnUpdate = function(self)
    if Application.GetFrame() == 1 then Event.Publish("outer", "x") end
  end,
}
