-- Reads angles and directions back; values are rounded to 3 places (and -0 to 0).
local function f(v)
  if math.abs(v) < 0.0005 then v = 0 end
  return string.format("%.3f", v)
end

TurnProbe = {
  OnStart = function(self)
    local rb = self.actor:GetComponent("Rigidbody")
    local function show(label)
      local up, right = rb:GetUpDirection(), rb:GetRightDirection()
      Debug.Log(label .. " rotation " .. f(rb:GetRotation()) .. " up " .. f(up.x) .. " " .. f(up.y)
                .. " right " .. f(right.x) .. " " .. f(right.y))
    end
    show("start")
    rb:SetUpDirection(Vector2(0, 0))
    show("up zero")
    rb:SetRightDirection(Vector2(0, 0))
    show("right zero")
    rb:SetRightDirection(Vector2(0, 1))
    show("right down")
    rb:SetUpDirection(Vector2(0, -5))
    show("up up")
    rb:SetRotation(540)
    show("turned 540")
    rb:SetAngularVelocity(90)
    Debug.Log("static angular velocity " .. f(rb:GetAngularVelocity()))
    Debug.Log("property rotation " .. rb.rotation)
    Application.Quit()
  end
}
