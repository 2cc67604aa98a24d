#pragma once
// Scaled and rotated copies that cost what the window shows.
//
// The software renderer builds a copy's whole destination before clipping it:
// a 50x50 image at scale 300 becomes two 15,000 x 15,000 surfaces (gigabytes,
// seconds) even when the window shows 640 x 360 of it. Above a budget of
// temporary pixels, this module computes only the visible pixels itself, with
// the renderer's own sampling arithmetic, and hands the renderer a small copy
// that it finishes with the same blit as before: visible pixels are unchanged.
#include <cstdint>

#include <SDL2/SDL.h>

// Temporary pixels a copy may make the software renderer allocate before the
// clipped path takes over (2048 x 2048, 16 MB a surface).
inline constexpr int64_t kMaxCopyTemporaryPixels = int64_t{2048} * 2048;

// Pixels the software renderer would allocate in temporary surfaces for this
// copy (whole texture, integer geometry as SDL_RenderCopyEx takes it, under
// the renderer's current scale); 0 when it copies without any.
int64_t CopyTemporaryPixels(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& destination,
                            double angle, const SDL_Point& center, SDL_RendererFlip flip);

// SDL_RenderCopyEx of the whole texture. When the copy would need more than
// `max_temporary_pixels` temporary pixels on the software renderer, only the
// visible part is computed from the texture's decoded pixels
// (ImageTexturePixels, image_pixels.h); a copy this path cannot reproduce (a
// texture of no image, not 32-bit, not blended, or smoothly scaled) is then
// not drawn, with one warning on standard error per run.
void ClippedRenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& destination,
                         double angle, const SDL_Point& center, SDL_RendererFlip flip,
                         int64_t max_temporary_pixels = kMaxCopyTemporaryPixels);
// The same for the part `source` of the texture (the whole texture when null),
// which must lie inside it: a copy of that part as if it were the texture.
void ClippedRenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                         const SDL_Rect& destination, double angle, const SDL_Point& center,
                         SDL_RendererFlip flip,
                         int64_t max_temporary_pixels = kMaxCopyTemporaryPixels);
