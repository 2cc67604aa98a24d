Api = {
  OnStart = function(self)
    Debug.Log(3)
    Debug.Log(3.0)
    Debug.Log(nil)
    Debug.Log()
    Debug.Log(true)
    Debug.Log({})
    print("printed", 1)
    Debug.Log("frame " .. Application.GetFrame())
    Application.Sleep(0)
    Application.Sleep(-5)
    Debug.Log(Actor.Find("Api"):GetName())
    Debug.Log(tostring(Debug.foo))
    Application.Sleep(1.5)
    Debug.Log("not reached")
  end,
  OnUpdate = function(self)
    Debug.foo = 1
  end,
  OnLateUpdate = function(self)
    Debug.Log(self.type .. " " .. Api.type)
    Application.Quit()
  end,
}
-- The loader names the type only after this file has run.
Debug.Log("loading " .. tostring(Api.type))
-- The API is registered before the component types load.
Debug.Log("api " .. type(Debug.Log) .. " " .. type(Application.Quit) .. " " .. type(Actor.Find) ..
          " " .. type(Scene.Load))
