-- STEP picks what this run does with the saves of the run before it.
Saver = {
  OnStart = function(self)
    local step = os.getenv("STEP")
    if step == "save" then
      Storage.Save("progress", { score = 10, name = "x", list = { 1, 2 }, ratio = 0.25 })
      Storage.Save("settings", false)
      Debug.Log(table.concat(Storage.List(), " "))
    elseif step == "load" then
      local p = Storage.Load("progress")
      Debug.Log(p.score .. " " .. math.type(p.score) .. " " .. p.name .. " " .. #p.list .. " " .. p.ratio)
      Debug.Log(tostring(Storage.Load("settings")) .. " " .. tostring(Storage.Load("missing")))
    elseif step == "corrupt" then
      Debug.Log(tostring(Storage.Load("progress")))
      Debug.Log(tostring(Storage.Load("progress")))
      Storage.Save("progress", 1)
      Debug.Log(Storage.Load("progress"))
    elseif step == "fail" then
      local ok, problem = pcall(Storage.Save, "progress", 2)
      Debug.Log(problem)
    end
    Application.Quit()
  end
}
