/* Draws the example game's walking player, examples/demo/resources/images/
 * player_walk.png, in the colours of player.png beside it (its border and its
 * fill): five 40 x 40 frames in a row of the player's square, shortened to
 * stand on two legs in its border's colour. Frame 0 stands still; frames 1 to 4
 * walk: a stride, the legs passing (the body dipping a pixel), a stride the
 * other way, the legs passing again.
 * Build and run from the source folder:
 *   cc scripts/draw-player-walk.c $(pkg-config --cflags --libs sdl2 SDL2_image) -o /tmp/draw
 *   /tmp/draw examples/demo/resources/images */
#include <stdio.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

enum { kSize = 40, kFrames = 5, kBorder = 3, kLegWidth = 8 };

/* One leg: its left edge and how far up from the frame's bottom it is lifted. */
typedef struct {
  int x, lift;
} Leg;

typedef struct {
  int dip; /* pixels the body sinks */
  Leg legs[2];
} WalkFrame;

static const WalkFrame kFrame[kFrames] = {
    {0, {{7, 0}, {25, 0}}},  /* standing */
    {0, {{3, 0}, {29, 3}}},  /* stride, the front leg lifting */
    {1, {{12, 0}, {21, 0}}}, /* passing */
    {0, {{29, 3}, {3, 0}}},  /* stride the other way */
    {1, {{21, 0}, {12, 0}}}, /* passing */
};
static const int kBodyHeight = kSize - 8;

static Uint32 PixelAt(SDL_Surface *surface, int x, int y) {
  return *(Uint32 *)((Uint8 *)surface->pixels + y * surface->pitch + x * 4);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: draw-player-walk IMAGES_FOLDER\n");
    return 2;
  }
  char path[4096];
  snprintf(path, sizeof path, "%s/player.png", argv[1]);
  SDL_Surface *loaded = IMG_Load(path);
  if (loaded == NULL) {
    fprintf(stderr, "cannot read %s: %s\n", path, IMG_GetError());
    return 1;
  }
  SDL_Surface *player = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface *sheet = SDL_CreateRGBSurfaceWithFormat(0, kSize * kFrames, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (player == NULL || sheet == NULL || player->w != kSize || player->h != kSize) return 1;
  /* The player's own colours: its border and its fill. */
  const Uint32 border = PixelAt(player, 0, 0), fill = PixelAt(player, kSize / 2, kSize / 2);

  SDL_FillRect(sheet, NULL, SDL_MapRGBA(sheet->format, 0, 0, 0, 0));
  for (int i = 0; i < kFrames; ++i) {
    const WalkFrame *walk = &kFrame[i];
    const int left = i * kSize;
    const SDL_Rect body = {left, walk->dip, kSize, kBodyHeight};
    const SDL_Rect inside = {body.x + kBorder, body.y + kBorder, body.w - 2 * kBorder, body.h - 2 * kBorder};
    for (int j = 0; j < 2; ++j) {
      const int top = body.y + body.h;
      const SDL_Rect leg = {left + walk->legs[j].x, top, kLegWidth, kSize - top - walk->legs[j].lift};
      SDL_FillRect(sheet, &leg, border);
    }
    SDL_FillRect(sheet, &body, border);
    SDL_FillRect(sheet, &inside, fill);
  }
  snprintf(path, sizeof path, "%s/player_walk.png", argv[1]);
  if (IMG_SavePNG(sheet, path) != 0) {
    fprintf(stderr, "cannot write %s: %s\n", path, IMG_GetError());
    return 1;
  }
  return 0;
}
