-- One line per frame with what the Input queries say. Keys and buttons read as
-- three letters: D (...Down), K (GetKey / GetMouseButton), U (...Up), - for false.
local function Key(name)
  return (Input.GetKeyDown(name) and "D" or "-") .. (Input.GetKey(name) and "K" or "-") ..
         (Input.GetKeyUp(name) and "U" or "-")
end

local function Button(number)
  return (Input.GetMouseButtonDown(number) and "D" or "-") ..
         (Input.GetMouseButton(number) and "K" or "-") ..
         (Input.GetMouseButtonUp(number) and "U" or "-")
end

local function Line()
  local position = Input.GetMousePosition()
  return "a:" .. Key("a") .. " A:" .. Key("A") .. " f1:" .. Key("f1") ..
         " enter:" .. Key("enter") .. " return:" .. Key("return") .. " esc:" .. Key("escape") ..
         " m1:" .. Button(1) .. " m42:" .. Button(42) ..
         " pos:" .. position.x .. "," .. position.y .. " wheel:" .. Input.GetMouseScrollDelta()
end

InputProbe = {
  OnStart = function(self)
    Debug.Log("start " .. Line())
  end,
  OnUpdate = function(self)
    Debug.Log(Application.GetFrame() .. " " .. Line())
    -- Runs end by a replay quit line long before this; it only keeps a broken
    -- replay from leaving the run to the test's timeout.
    if Application.GetFrame() >= 60 then Application.Quit() end
  end,
}
