/* The floor for the engine's map drawing: the copies of the visible tiles of a
 * map made by a plain SDL loop, with nothing of the engine around them. The
 * map is the cells file of make_map.lua (little-endian 32-bit gids, row by
 * row) on a tileset of 4 x 4 tiles of 16 x 16, its top-left corner at window
 * pixel (left, top). A tile is copied when its rectangle touches the window,
 * edges included, as the engine culls.
 * Usage: map_floor tileset FILE.png        draws that tileset (16 plain tiles)
 *        map_floor run FILE.png CELLS WIDTH HEIGHT LEFT TOP FRAMES COPY
 * `run` renders FRAMES frames of a 640 x 360 software renderer, copying the
 * tiles only when COPY is 1, and prints the copies it made per frame. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

enum { kTile = 16, kColumns = 4, kWindowW = 640, kWindowH = 360 };

static int DrawTileset(const char *path) {
  SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormat(0, kTile * kColumns, kTile * kColumns, 32,
                                                        SDL_PIXELFORMAT_RGBA32);
  if (surface == NULL) return 1;
  for (int i = 0; i < kColumns * kColumns; ++i) {
    const SDL_Rect tile = {i % kColumns * kTile, i / kColumns * kTile, kTile, kTile};
    const SDL_Rect inside = {tile.x + 2, tile.y + 2, kTile - 4, kTile - 4};
    SDL_FillRect(surface, &tile, SDL_MapRGBA(surface->format, 40, 40, 60, 255));
    SDL_FillRect(surface, &inside,
                 SDL_MapRGBA(surface->format, 60 + i * 12, 200 - i * 8, 90 + (i * 37) % 160, 255));
  }
  const int result = IMG_SavePNG(surface, path);
  SDL_FreeSurface(surface);
  return result == 0 ? 0 : 1;
}

static int Run(char **argv) {
  const long width = atol(argv[3]), height = atol(argv[4]);
  const int left = atoi(argv[5]), top = atoi(argv[6]), frames = atoi(argv[7]), copy = atoi(argv[8]);
  if (width <= 0 || height <= 0 || frames <= 0) return 2;
  Uint32 *cells = malloc(sizeof(Uint32) * (size_t)width * (size_t)height);
  FILE *file = fopen(argv[2], "rb");
  if (cells == NULL || file == NULL ||
      fread(cells, sizeof(Uint32), (size_t)(width * height), file) != (size_t)(width * height)) {
    fprintf(stderr, "map_floor: cannot read %s\n", argv[2]);
    return 1;
  }
  fclose(file);

  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window *window = SDL_CreateWindow("map floor", 0, 0, kWindowW, kWindowH, 0);
  SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Surface *surface = IMG_Load(argv[1]);
  if (renderer == NULL || surface == NULL) return 1;
  SDL_Texture *texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);

  /* The cells whose tiles touch the window, within the map. */
  const int c0 = SDL_max(0, (-left - 1) / kTile);
  const int c1 = (int)SDL_min(width - 1, (long)((kWindowW - left) / kTile));
  const int r0 = SDL_max(0, (-top - 1) / kTile);
  const int r1 = (int)SDL_min(height - 1, (long)((kWindowH - top) / kTile));
  long copies = 0;
  for (int frame = 0; frame < frames; ++frame) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    for (int row = r0; copy && row <= r1; ++row) {
      const Uint32 *line = cells + (size_t)row * (size_t)width;
      for (int column = c0; column <= c1; ++column) {
        const Uint32 local = line[column] - 1;
        const SDL_Rect source = {(int)(local % kColumns) * kTile, (int)(local / kColumns) * kTile, kTile, kTile};
        const SDL_Rect destination = {left + column * kTile, top + row * kTile, kTile, kTile};
        SDL_RenderCopy(renderer, texture, &source, &destination);
        ++copies;
      }
    }
    SDL_RenderPresent(renderer);
  }
  printf("%ld\n", copies / frames);
  free(cells);
  SDL_Quit();
  return 0;
}

int main(int argc, char **argv) {
  if (argc == 3 && strcmp(argv[1], "tileset") == 0) return DrawTileset(argv[2]);
  if (argc == 10 && strcmp(argv[1], "run") == 0) return Run(argv + 1);
  fprintf(stderr, "usage: map_floor tileset FILE.png | map_floor run FILE.png CELLS WIDTH HEIGHT LEFT TOP FRAMES COPY\n");
  return 2;
}
