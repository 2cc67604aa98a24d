local function f17(x) return string.format("%.17g", x) end

Reader = {
  OnStart = function(self)
    local hero = Actor.Find("hero")
    local h2 = Actor.Find("h2")
    Debug.Log("ids " .. hero:GetID() .. " " .. h2:GetID() .. " " .. self.actor:GetID())

    -- Inheritance: instance -> template's component -> type table.
    local a = hero:GetComponent("Stats")
    local b = h2:GetComponent("Stats")
    a.speed = 7
    Debug.Log("speed " .. a.speed .. " " .. b.speed .. " " .. Stats.speed)
    Debug.Log("label " .. a.label .. " " .. b.label)
    Stats.extra = "late"
    Debug.Log("extra " .. a.extra .. " " .. b.extra)

    -- The scene entry for key s named another type: the template's component stays.
    Debug.Log("h2 s " .. b.key .. " " .. b.type .. " " .. tostring(h2:GetComponent("Other")))
    Debug.Log("h2 stats " .. #h2:GetComponents("Stats") .. " " .. h2:GetComponents("Stats")[2].key)

    local made = Actor.Instantiate("Hero")
    local c = made:GetComponent("Stats")
    Debug.Log("made " .. made:GetName() .. " " .. made:GetID() .. " " .. c.speed .. " " .. c.label)

    -- Overrides from the scene entry of key o.
    local o = self.actor:GetComponentByKey("o")
    Debug.Log("i " .. math.type(o.i) .. " " .. o.i)
    Debug.Log("f " .. math.type(o.f) .. " " .. o.f)
    Debug.Log("p " .. f17(o.p))
    Debug.Log("n " .. math.type(o.n) .. " " .. o.n)
    Debug.Log("speed " .. o.speed .. " " .. tostring(o.big))
    Debug.Log("min " .. math.type(o.min) .. " " .. o.min)
    Debug.Log("huge " .. f17(o.huge) .. " " .. f17(o.edge) .. " " .. f17(o.bound))
    Debug.Log("s " .. o.s .. " " .. tostring(o.yes) .. " " .. tostring(o.enabled))
    Application.Quit()
  end,
}
