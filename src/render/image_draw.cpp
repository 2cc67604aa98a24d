#include "render/image_draw.h"

std::vector<ImageDrawRequest> image_draw_queue;
std::vector<UIImageDrawRequest> ui_image_draw_queue;
std::vector<PixelDrawRequest> pixel_draw_queue;
std::unordered_map<std::string, SDL_Texture*> image_textures;

void DrawSceneImages() {}
void DrawUIImages() {}
void DrawPixels() {}
void ClearImageQueues() {
  image_draw_queue.clear();
  ui_image_draw_queue.clear();
  pixel_draw_queue.clear();
}
