-- One line per frame with what the controller queries say. Buttons read as
-- three letters: D (GetButtonDown), K (GetButton), U (GetButtonUp), - for false.
local function Button(name, controller)
  return (Input.GetButtonDown(name, controller) and "D" or "-") ..
         (Input.GetButton(name, controller) and "K" or "-") ..
         (Input.GetButtonUp(name, controller) and "U" or "-")
end

local function Axis(name, controller)
  return string.format("%.4f", Input.GetAxis(name, controller))
end

ControllerProbe = {
  OnUpdate = function(self)
    local line = Application.GetFrame() .. " count:" .. Input.GetControllerCount() ..
        " name1:" .. tostring(Input.GetControllerName(1)) ..
        " name2:" .. tostring(Input.GetControllerName(2)) ..
        " a:" .. Button("a") .. " dpup:" .. Button("dpup", 1) .. " b:" .. Button("b", nil) ..
        " b2:" .. Button("b", 2) ..
        " A:" .. Button("A") .. " a3:" .. Button("a", 3) ..
        " leftx:" .. Axis("leftx") .. " lefty:" .. Axis("lefty", 1) ..
        " rt:" .. Axis("righttrigger") .. " lt:" .. Axis("lefttrigger") ..
        " left_x:" .. Axis("left_x")
    Debug.Log(line)
    if Application.GetFrame() >= 60 then Application.Quit() end
  end,
}
