local function log(self, what) Debug.Log(self.actor:GetName() .. " " .. what .. " " .. self.key) end
Life = {
  OnStart = function(self) log(self, "start") end,
  OnUpdate = function(self) log(self, "update") end,
  OnLateUpdate = function(self) log(self, "late") end,
  OnDestroy = function(self) log(self, "destroy") end,
}
