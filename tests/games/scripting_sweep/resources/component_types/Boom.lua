Boom = {OnUpdate = function(self) error("boom " .. self.key) end}
