/* The floor for the engine's lifecycle calls: the same OnUpdate calls made
 * straight on the Lua C API, with nothing of the engine around them. Per call,
 * as the engine must: the component from a registry reference, the function and
 * `enabled` read from it (so a script may change either between calls), and a
 * protected call that catches an error per component.
 * The components are built as the engine builds them: a table with room for
 * eight fields holding actor, enabled and key, and its own metatable whose
 * __index is the type table.
 * Usage: lua_floor path/to/Mover.lua count frames -> milliseconds per frame
 * (processor time, after the same 30 warm-up frames as the engine's run). */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

static void Frame(lua_State *L, const int *refs, int count) {
  for (int i = 0; i < count; ++i) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, refs[i]); /* stack: c */
    lua_getfield(L, -1, "OnUpdate");             /* stack: c, f */
    lua_getfield(L, -2, "enabled");              /* stack: c, f, enabled */
    if (!lua_toboolean(L, -1)) {
      lua_pop(L, 3);
      continue;
    }
    lua_pop(L, 1);                              /* stack: c, f */
    lua_pushvalue(L, -2);                       /* stack: c, f, c */
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {      /* stack: c, [error] */
      fprintf(stderr, "%s\n", lua_tostring(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1); /* stack: empty */
  }
}

int main(int argc, char **argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: lua_floor path/to/Mover.lua count frames\n");
    return 2;
  }
  const int count = atoi(argv[2]);
  const int frames = atoi(argv[3]);
  if (count <= 0 || frames <= 0) return 2;

  lua_State *L = luaL_newstate();
  luaL_openlibs(L);
  if (luaL_dofile(L, argv[1]) != LUA_OK) {
    fprintf(stderr, "%s\n", lua_tostring(L, -1));
    return 1;
  }
  lua_getglobal(L, "Mover"); /* stack: type */
  int *refs = malloc(sizeof(int) * (size_t)count);
  if (refs == NULL) return 1;
  for (int i = 0; i < count; ++i) {
    lua_createtable(L, 0, 8);                        /* stack: type, c */
    *(void **)lua_newuserdatauv(L, sizeof(void *), 0) = NULL; /* stack: type, c, actor */
    lua_setfield(L, -2, "actor");                    /* stack: type, c */
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, "enabled");
    lua_pushliteral(L, "1");
    lua_setfield(L, -2, "key");
    lua_createtable(L, 0, 1);                        /* stack: type, c, mt */
    lua_pushvalue(L, -3);                            /* stack: type, c, mt, type */
    lua_setfield(L, -2, "__index");                  /* stack: type, c, mt */
    lua_setmetatable(L, -2);                         /* stack: type, c */
    refs[i] = luaL_ref(L, LUA_REGISTRYINDEX);        /* stack: type */
  }
  lua_pop(L, 1); /* stack: empty */

  for (int f = 0; f < 30; ++f) Frame(L, refs, count);
  const clock_t start = clock();
  for (int f = 0; f < frames; ++f) Frame(L, refs, count);
  const clock_t end = clock();
  printf("%.4f\n", (double)(end - start) * 1000.0 / CLOCKS_PER_SEC / frames);

  free(refs);
  lua_close(L);
  return 0;
}
