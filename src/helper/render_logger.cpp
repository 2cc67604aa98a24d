#include "helper/helper.h"

namespace Helper {
void SDL_RenderCopyEx(int actor_id, const std::string& actor_name, SDL_Renderer* renderer,
                      SDL_Texture* texture, const SDL_FRect* destination, float angle,
                      const SDL_FPoint* center, SDL_RendererFlip flip) {}
}  // namespace Helper
