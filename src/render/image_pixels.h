#pragma once
// Decoded images as surfaces: the one decoding path for resources/images, and
// the pixel source the clipped copy path reads when a copy is too large for
// the software renderer to build whole.
#include <string>

#include <SDL2/SDL.h>

#include "render/image_header.h"

// resources/images/<name>.png, the file an image name stands for.
std::string ImageFilePath(const std::string& name);

// Why an image file gave no pixels.
enum class ImageFileProblem {
  kNone,
  kNotRegularFile,  // missing, unreadable, or a FIFO, device or folder
  kUnknownFormat,   // not PNG, BMP, GIF, JPEG or QOI
  kTooLarge,        // declares more than kMaxImageSide pixels a side
  kUndecodable,     // the decoder failed
};

// Decodes the image read by `file` (which it closes; null stands for a file
// that is not a readable regular file) when its header declares at most
// kMaxImageSide pixels a side, so that no file can cost more than that in
// memory; otherwise null, with `problem` set (and `header` read, when it could
// be). The caller frees the surface.
SDL_Surface* DecodeImageFile(SDL_RWops* file, ImageFileProblem& problem, ImageHeader& header);
// A few words on the problem, to follow "<path>: ": "not a readable regular
// file", "declares 40000x40000 pixels, more than 16384 a side", ...
std::string DescribeImageFileProblem(ImageFileProblem problem, const ImageHeader& header);

// DecodeImageFile for a file of the game (resources/images): a problem is
// one line on standard error.
SDL_Surface* LoadImageSurface(const std::string& path);

// For the clipped copy (clipped_copy.h): the pixels of a texture that GetImage
// made, converted exactly as SDL_CreateTextureFromSurface converted them, or
// null for a texture of no image. Decoded again on first use and kept for the
// texture (one per image at most).
SDL_Surface* ImageTexturePixels(SDL_Texture* texture);

// Lets go of the pixels kept for `texture`, which is about to be destroyed.
void ForgetTexturePixels(SDL_Texture* texture);

// A generated image has no file to decode again: its texture's pixels are kept
// as they were uploaded (a copy; the caller keeps `pixels`).
void KeepGeneratedPixels(SDL_Texture* texture, SDL_Surface* pixels);
