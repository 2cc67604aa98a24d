#pragma once
// Every image drawn or generated so far, by name, as a texture kept for the
// whole run.
#include <string>

#include <SDL2/SDL.h>

// Cached texture of resources/images/<name>.png, or of the generated image
// registered under `name`; a missing file is fatal.
SDL_Texture* GetImage(const std::string& name);

// Makes an image that is no file: a texture of `pixels` (which the caller
// still frees) is cached under `name`, so draws of `name` use it and look for
// no file. Nothing happens when `name` is already cached.
void RegisterGeneratedImage(const std::string& name, SDL_Surface* pixels);
// True once `name` is cached: loaded by a draw, or generated.
bool IsImageCached(const std::string& name);
// Reads the image `name` again from its file, if it is cached; the old texture
// goes. Between frames only: a queued request may hold the old texture.
void ReloadImage(const std::string& name);
// The name a cached texture was made under; null for any other texture.
const std::string* CachedImageName(SDL_Texture* texture);

// Pixels of a texture; an empty texture counts as 0 x 0.
void TextureSize(SDL_Texture* texture, int& width, int& height);
