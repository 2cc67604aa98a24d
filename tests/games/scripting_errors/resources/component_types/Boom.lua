Boom = {
  OnStart = function(self) error("C:\\games\\" .. self.key) end,
  OnUpdate = function(self) error(42) end,
  OnLateUpdate = function(self) error({}) end,
}
