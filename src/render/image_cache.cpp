#include "render/image_cache.h"

#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/closest_names.h"
#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/renderer.h"
#include "render/image_pixels.h"

namespace {
struct CachedImage {
  std::string path;      // what the name stands for, slashes collapsed: the key
  SDL_Texture* texture;  // null: the file does not decode, and draws nothing
  size_t bytes;          // pixels at 4 bytes each, plus the path
};

// Charged per entry on top of its pixels, so that files that draw nothing count too.
constexpr size_t kImageEntryOverheadBytes = 64;

struct ImageCache {
  // Images that are no file: there is nothing to load them again from.
  std::unordered_map<std::string, SDL_Texture*> generated;
  // Image files, most recently drawn first; views into their paths, which never move.
  std::list<CachedImage> files;
  std::unordered_map<std::string_view, std::list<CachedImage>::iterator> by_path;
  size_t bytes = 0;
  size_t budget = kImageCacheBudgetBytes;
  std::string path_buffer;  // built per lookup; kept to reuse its storage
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
  auto generated = cache.generated.find(name);
  if (generated != cache.generated.end()) return generated->second;

  GameFolder::NormalResourcePath(GameFolder::kImages, name, cache.path_buffer);
  auto found = cache.by_path.find(std::string_view(cache.path_buffer));
  if (found != cache.by_path.end()) {
    cache.files.splice(cache.files.begin(), cache.files, found->second);  // now the most recent
    return found->second->texture;
  }

  if (!GameFileExists(cache.path_buffer)) {
    ExitWithMessage("error: missing image " + name,
                    "note: " + MissingNameNote("image", name,
                                               GameFolder::ResourceNames(GameFolder::kImages)));
  }
  // A file that does not decode is cached as an empty texture: it draws nothing.
  SDL_Texture* texture = LoadImageTexture(cache.path_buffer);
  int width = 0, height = 0;
  TextureSize(texture, width, height);
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4 +
                       cache.path_buffer.size() + kImageEntryOverheadBytes;
  cache.files.push_front(CachedImage{cache.path_buffer, texture, bytes});
  cache.by_path.emplace(std::string_view(cache.files.front().path), cache.files.begin());
  cache.bytes += bytes;
  return texture;
}

void RegisterGeneratedImage(const std::string& name, SDL_Surface* pixels) {
  if (IsImageCached(name)) return;
  SDL_Texture* texture =
      pixels != nullptr ? SDL_CreateTextureFromSurface(SdlRenderer(), pixels) : nullptr;
  if (texture != nullptr) KeepGeneratedPixels(texture, pixels);
  cache.generated.emplace(name, texture);
}

bool IsImageCached(const std::string& name) {
  if (cache.generated.count(name) != 0) return true;
  GameFolder::NormalResourcePath(GameFolder::kImages, name, cache.path_buffer);
  return cache.by_path.count(std::string_view(cache.path_buffer)) != 0;
}

void ReloadImage(const std::string& name) {
  GameFolder::NormalResourcePath(GameFolder::kImages, name, cache.path_buffer);
  auto found = cache.by_path.find(std::string_view(cache.path_buffer));
  if (found == cache.by_path.end()) return;  // read when first drawn, as always
  CachedImage& image = *found->second;
  if (image.texture != nullptr) {
    ForgetTexturePixels(image.texture);
    SDL_DestroyTexture(image.texture);
  }
  image.texture = LoadImageTexture(image.path);
  int width = 0, height = 0;
  TextureSize(image.texture, width, height);
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4 +
                       image.path.size() + kImageEntryOverheadBytes;
  cache.bytes = cache.bytes - image.bytes + bytes;
  image.bytes = bytes;
}

const std::string* CachedImagePath(SDL_Texture* texture) {
  if (texture == nullptr) return nullptr;
  for (const CachedImage& image : cache.files) {
    if (image.texture == texture) return &image.path;
  }
  return nullptr;
}

void TrimImageCache() {
  while (cache.bytes > cache.budget && cache.files.size() > 1) {
    CachedImage& oldest = cache.files.back();
    cache.by_path.erase(std::string_view(oldest.path));
    if (oldest.texture != nullptr) {
      ForgetTexturePixels(oldest.texture);
      SDL_DestroyTexture(oldest.texture);
    }
    cache.bytes -= oldest.bytes;
    cache.files.pop_back();
  }
}

size_t ImageCacheCount() { return cache.files.size(); }
size_t ImageCacheBytes() { return cache.bytes; }
void SetImageCacheBudget(size_t bytes) { cache.budget = bytes; }

void TextureSize(SDL_Texture* texture, int& width, int& height) {
  width = 0;
  height = 0;
  if (texture == nullptr) return;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) {
    width = 0;
    height = 0;
  }
}
