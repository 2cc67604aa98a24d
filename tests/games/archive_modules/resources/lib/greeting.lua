-- A module kept with the game's files, found by require in a folder and in an archive.
return { text = "hello from a module" }
