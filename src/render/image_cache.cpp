#include "render/image_cache.h"

#include <string>
#include <unordered_map>

#include "base/closest_names.h"
#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/renderer.h"
#include "render/image_pixels.h"

namespace {
// Not bounded: one texture per image name the game uses.
struct ImageCache {
  std::unordered_map<std::string, SDL_Texture*> textures;
};
ImageCache cache;

// The decoder sees only files that LoadImageSurface accepts.
SDL_Texture* LoadImageTexture(const std::string& path) {
  SDL_Surface* surface = LoadImageSurface(path);
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(SdlRenderer(), surface);
  SDL_FreeSurface(surface);
  return texture;
}
}  // namespace

SDL_Texture* GetImage(const std::string& name) {
  auto found = cache.textures.find(name);
  if (found != cache.textures.end()) return found->second;

  const std::string path = ImageFilePath(name);
  if (!GameFileExists(path)) {
    ExitWithMessage("error: missing image " + name,
                    "note: " + MissingNameNote("image", name,
                                               GameFolder::ResourceNames(GameFolder::kImages)));
  }
  // A file that does not decode is cached as an empty texture: it draws nothing.
  SDL_Texture* texture = LoadImageTexture(path);
  cache.textures.emplace(name, texture);
  return texture;
}

void RegisterGeneratedImage(const std::string& name, SDL_Surface* pixels) {
  if (cache.textures.count(name) != 0) return;
  SDL_Texture* texture =
      pixels != nullptr ? SDL_CreateTextureFromSurface(SdlRenderer(), pixels) : nullptr;
  if (texture != nullptr) KeepGeneratedPixels(texture, pixels);
  cache.textures.emplace(name, texture);
}

bool IsImageCached(const std::string& name) { return cache.textures.count(name) != 0; }

void ReloadImage(const std::string& name) {
  auto found = cache.textures.find(name);
  if (found == cache.textures.end()) return;  // read when first drawn, as always
  if (found->second != nullptr) {
    ForgetTexturePixels(found->second);
    SDL_DestroyTexture(found->second);
  }
  found->second = LoadImageTexture(ImageFilePath(name));
}

const std::string* CachedImageName(SDL_Texture* texture) {
  for (const auto& [name, image] : cache.textures) {
    if (image == texture) return &name;
  }
  return nullptr;
}

void TextureSize(SDL_Texture* texture, int& width, int& height) {
  width = 0;
  height = 0;
  if (texture == nullptr) return;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) {
    width = 0;
    height = 0;
  }
}
