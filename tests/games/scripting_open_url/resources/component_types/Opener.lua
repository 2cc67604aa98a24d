-- A URL that a shell would split and run stays one argument of the opener.
Opener = {}

function Opener:OnStart()
  Application.OpenURL("https://example.com/a b?x=1&y=2; touch shell_ran")
  Application.Quit()
end
