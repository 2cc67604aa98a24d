-- Writes a WIDTH x HEIGHT orthogonal map of 16 x 16 tiles in Tiled's JSON form,
-- one tile layer in CSV, on the 4 x 4 tileset "tiles.png" beside it, and the
-- same cells as little-endian 32-bit gids (for the plain SDL floor, which then
-- parses nothing). Every cell holds a tile; neighbours differ.
-- Usage: lua5.4 make_map.lua WIDTH HEIGHT map.tmj map.cells
local width, height = tonumber(arg[1]), tonumber(arg[2])
local map = assert(io.open(arg[3], "wb"))
local cells = assert(io.open(arg[4], "wb"))

map:write(string.format('{"orientation":"orthogonal","renderorder":"right-down","width":%d,"height":%d,' ..
  '"tilewidth":16,"tileheight":16,"infinite":false,"tilesets":[{"firstgid":1,"name":"tiles",' ..
  '"tilewidth":16,"tileheight":16,"tilecount":16,"columns":4,"image":"tiles.png","imagewidth":64,' ..
  '"imageheight":64}],"layers":[{"id":1,"name":"ground","type":"tilelayer","x":0,"y":0,"width":%d,' ..
  '"height":%d,"visible":true,"opacity":1,"data":[', width, height, width, height))
for row = 0, height - 1 do
  local gids = {}
  for column = 0, width - 1 do gids[column + 1] = 1 + (column * 5 + row * 3) % 16 end
  map:write(row > 0 and "," or "", table.concat(gids, ","))
  cells:write(string.pack("<" .. string.rep("I4", width), table.unpack(gids)))
end
map:write("]}]}\n")
map:close()
cells:close()
