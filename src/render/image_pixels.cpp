/*
 * Decodes game images only after their header passes the size limit, reports why a file gave no
 * pixels, and keeps one surface per texture in texture_pixels, keyed by the texture pointer.
 * ImageTexturePixels fills an entry on first use by decoding the texture's cached path again;
 * KeepGeneratedPixels fills it from a copy. ForgetTexturePixels must run before the texture is
 * destroyed, or a later texture at the same address would get the old entry.
 */
#include "render/image_pixels.h"

#include <iostream>
#include <unordered_map>

#include <SDL2/SDL_image.h>

#include "base/game_files.h"
#include "base/game_folder.h"
#include "base/regular_file.h"
#include "render/image_cache.h"

namespace {
// Null values are stored too, so a texture whose pixels could not be made is not decoded again on
// every call.
std::unordered_map<SDL_Texture*, SDL_Surface*> texture_pixels;
}

std::string ImageFilePath(const std::string& name) {
  return GameFolder::ResourcePath(GameFolder::kImages, name);
}

SDL_Surface* DecodeImageFile(SDL_RWops* file, ImageFileProblem& problem, ImageHeader& header) {
  header = ImageHeader{};
  if (file == nullptr) {
    problem = ImageFileProblem::kNotRegularFile;
    return nullptr;
  }
  // Starts as kUnknownFormat so that an unreadable header, like a too-large one, closes the file
  // here; only a header within limits reaches the decoder.
  problem = ImageFileProblem::kUnknownFormat;
  if (ReadImageHeader(file, header)) {
    problem = header.width > kMaxImageSide || header.height > kMaxImageSide
                  ? ImageFileProblem::kTooLarge
                  : ImageFileProblem::kNone;
  }
  if (problem != ImageFileProblem::kNone) {
    SDL_RWclose(file);
    return nullptr;
  }
  // With freesrc 1 the decoder closes `file` whether it succeeds or fails; the header's type
  // spares it guessing the format again.
  SDL_Surface* surface = IMG_LoadTyped_RW(file, 1, header.type);
  if (surface == nullptr) problem = ImageFileProblem::kUndecodable;
  return surface;
}

std::string DescribeImageFileProblem(ImageFileProblem problem, const ImageHeader& header) {
  switch (problem) {
    case ImageFileProblem::kNone: return "";
    case ImageFileProblem::kNotRegularFile: return "not a readable regular file";
    case ImageFileProblem::kUnknownFormat: return "not a PNG, BMP, GIF, JPEG or QOI image";
    case ImageFileProblem::kTooLarge:
      return "declares " + std::to_string(header.width) + "x" + std::to_string(header.height) +
             " pixels, more than " + std::to_string(kMaxImageSide) + " a side";
    case ImageFileProblem::kUndecodable: return std::string("cannot be decoded: ") + IMG_GetError();
  }
  return "";
}

SDL_Surface* LoadImageSurface(const std::string& path) {
  ImageFileProblem problem = ImageFileProblem::kNone;
  ImageHeader header;
  SDL_Surface* surface = DecodeImageFile(OpenGameFileRW(path), problem, header);
  switch (problem) {
    case ImageFileProblem::kNotRegularFile:
      WarnSkippedFile(path);
      break;
    case ImageFileProblem::kUnknownFormat:
      std::cerr << "warning: image " << path << " is "
                << DescribeImageFileProblem(problem, header) << "; not drawn" << std::endl;
      break;
    case ImageFileProblem::kTooLarge:
      std::cerr << "warning: image " << path << " " << DescribeImageFileProblem(problem, header)
                << "; not drawn" << std::endl;
      break;
    case ImageFileProblem::kNone:
    case ImageFileProblem::kUndecodable:
      // No warning is printed here, so the decoder's error text is only seen through
      // DescribeImageFileProblem.
      break;  // an undecodable image draws nothing, as it always has
  }
  return surface;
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

void ForgetTexturePixels(SDL_Texture* texture) {
  auto found = texture_pixels.find(texture);
  if (found == texture_pixels.end()) return;
  if (found->second != nullptr) SDL_FreeSurface(found->second);
  texture_pixels.erase(found);
}

void KeepGeneratedPixels(SDL_Texture* texture, SDL_Surface* pixels) {
  Uint32 format = 0;
  // A texture already recorded keeps its first pixels; a failed query records nothing.
  if (texture == nullptr || texture_pixels.count(texture) != 0 ||
      SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) {
    return;
  }
  // The copy, not the caller's surface, goes to AsUploaded, which frees it when it has to convert.
  texture_pixels.emplace(texture, AsUploaded(SDL_ConvertSurface(pixels, pixels->format, 0), format));
}

SDL_Surface* ImageTexturePixels(SDL_Texture* texture) {
  auto found = texture_pixels.find(texture);
  if (found != texture_pixels.end()) return found->second;
  SDL_Surface* pixels = nullptr;
  Uint32 format = 0;
  const std::string* path = CachedImagePath(texture);
  // Without a path or a format, null is recorded and later calls return it at once.
  if (path != nullptr && SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) == 0) {
    pixels = AsUploaded(LoadImageSurface(*path), format);
  }
  texture_pixels.emplace(texture, pixels);
  return pixels;
}
