#include "render/image_pixels.h"

#include <iostream>
#include <unordered_map>

#include <SDL2/SDL_image.h>

#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/regular_file.h"
#include "render/image_cache.h"
#include "render/image_header.h"

namespace {
std::unordered_map<SDL_Texture*, SDL_Surface*> texture_pixels;
}

std::string ImageFilePath(const std::string& name) {
  return GameFolder::ResourcePath(GameFolder::kImages, name);
}

SDL_Surface* LoadImageSurface(const std::string& path) {
  SDL_RWops* file = OpenGameFileRW(path);
  if (file == nullptr) {
    WarnSkippedFile(path);
    return nullptr;
  }
  ImageHeader header;
  if (!ReadImageHeader(file, header)) {
    std::cerr << "warning: image " << path << " is not a PNG, BMP, GIF, JPEG or QOI image; not drawn"
              << std::endl;
    SDL_RWclose(file);
    return nullptr;
  }
  if (header.width > kMaxImageSide || header.height > kMaxImageSide) {
    std::cerr << "warning: image " << path << " declares " << header.width << "x" << header.height
              << " pixels, more than " << kMaxImageSide << " a side; not drawn" << std::endl;
    SDL_RWclose(file);
    return nullptr;
  }
  return IMG_LoadTyped_RW(file, 1, header.type);
}

namespace {
// SDL_CreateTextureFromSurface uploads the surface as it is when the formats
// match (and no colour key needs turning into alpha), else a SDL_ConvertSurface
// copy: the same here gives the same pixels. Takes `decoded`.
SDL_Surface* AsUploaded(SDL_Surface* decoded, Uint32 format) {
  if (decoded == nullptr) return nullptr;
  if (decoded->format->format == format &&
      !(decoded->format->Amask != 0 && SDL_HasColorKey(decoded))) {
    return decoded;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, format, 0);
  SDL_FreeSurface(decoded);
  return converted;
}
}  // namespace

void KeepGeneratedPixels(SDL_Texture* texture, SDL_Surface* pixels) {
  Uint32 format = 0;
  if (texture == nullptr || texture_pixels.count(texture) != 0 ||
      SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) {
    return;
  }
  texture_pixels.emplace(texture, AsUploaded(SDL_ConvertSurface(pixels, pixels->format, 0), format));
}

SDL_Surface* ImageTexturePixels(SDL_Texture* texture) {
  auto found = texture_pixels.find(texture);
  if (found != texture_pixels.end()) return found->second;
  SDL_Surface* pixels = nullptr;
  Uint32 format = 0;
  const std::string* name = CachedImageName(texture);
  if (name != nullptr && SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0) {
    pixels = AsUploaded(LoadImageSurface(ImageFilePath(*name)), format);
  }
  texture_pixels.emplace(texture, pixels);
  return pixels;
}
