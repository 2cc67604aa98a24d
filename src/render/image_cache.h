#pragma once
// The images drawn so far, as textures: files by the path their name stands
// for, kept up to a budget, and generated images by name, kept for the run.
#include <cstddef>
#include <string>

#include <SDL2/SDL.h>

// Pixel bytes (4 a pixel) of image files the cache keeps past the frame that
// drew them; beyond it TrimImageCache lets the least recently drawn go, and one
// drawn again is loaded again, with the same pixels and the same warnings.
inline constexpr size_t kImageCacheBudgetBytes = 256 * 1024 * 1024;

// Cached texture of resources/images/<name>.png, or of the generated image
// registered under `name`; a missing file is fatal. Names that stand for one
// file ("big", "/big") share one texture. The texture lives at least until the
// next TrimImageCache.
SDL_Texture* GetImage(const std::string& name);

// Makes an image that is no file: a texture of `pixels` (which the caller
// still frees) is cached under `name`, so draws of `name` use it and look for
// no file. Nothing happens when `name` is already cached. Kept for the run.
void RegisterGeneratedImage(const std::string& name, SDL_Surface* pixels);
// True once `name` is cached: loaded by a draw (and not let go since), or generated.
bool IsImageCached(const std::string& name);
// The path of the file a cached texture was loaded from; null for any other texture.
const std::string* CachedImagePath(SDL_Texture* texture);

// Lets the least recently drawn image files go until the cache fits its
// budget (the most recent stays). Called once a frame, after the draw passes,
// when no draw holds a texture.
void TrimImageCache();
// Image files held now, and their bytes; the budget, for tests.
size_t ImageCacheCount();
size_t ImageCacheBytes();
void SetImageCacheBudget(size_t bytes);
// Reads the image `name` again from its file, if it is cached; the old texture
// goes. Between frames only: a queued request may hold the old texture.
void ReloadImage(const std::string& name);

// Pixels of a texture; an empty texture counts as 0 x 0.
void TextureSize(SDL_Texture* texture, int& width, int& height);
