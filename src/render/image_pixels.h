#pragma once
// Decoded images as surfaces: the one decoding path for resources/images, and
// the pixel source the clipped copy path reads when a copy is too large for
// the software renderer to build whole.
#include <string>

#include <SDL2/SDL.h>

// resources/images/<name>.png, the file an image name stands for.
std::string ImageFilePath(const std::string& name);

// Decodes `path` when it is a regular file of a format whose header declares
// at most kMaxImageSide pixels a side; otherwise null, with one line on
// standard error. The caller frees the surface.
SDL_Surface* LoadImageSurface(const std::string& path);

// For the clipped copy (clipped_copy.h): the pixels of a texture that GetImage
// made, converted exactly as SDL_CreateTextureFromSurface converted them, or
// null for a texture of no image. Decoded again on first use and kept for the
// run (one per image at most).
SDL_Surface* ImageTexturePixels(SDL_Texture* texture);

// Lets go of the pixels kept for `texture`, which is about to be destroyed.
void ForgetTexturePixels(SDL_Texture* texture);

// A generated image has no file to decode again: its texture's pixels are kept
// as they were uploaded (a copy; the caller keeps `pixels`).
void KeepGeneratedPixels(SDL_Texture* texture, SDL_Surface* pixels);
