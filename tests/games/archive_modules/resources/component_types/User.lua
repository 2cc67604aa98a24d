local greeting = require("resources.lib.greeting")
User = {
  OnStart = function(self)
    Debug.Log(greeting.text)
    Debug.Log(tostring(require("resources.lib.greeting") == greeting))
    local ok, problem = pcall(require, "resources.lib.absent")
    Debug.Log(tostring(ok))
    Storage.Save("visited", true)
    Debug.Log(tostring(Storage.Load("visited")))
    Application.Quit()
  end
}
