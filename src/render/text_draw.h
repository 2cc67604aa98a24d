#pragma once
#include <string>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

void DrawText();
// Empties the text queue (a scene change does this).
void ClearTextQueue();

// Cached font of resources/fonts/<name>.ttf at `size` points, keyed
// name + "_" + size; a missing file is fatal. Null when the file does not open.
TTF_Font* GetFont(const std::string& font_name, int size);

// Writes content + "_" + font_key + "_" + r + "_" + g + "_" + b + "_" + a into
// `key`, reusing its storage.
void BuildTextKey(std::string& key, const std::string& content, const std::string& font_key,
                  SDL_Color color);

// Cache sizes: fonts opened (one per name and size) and text textures
// rendered (one per distinct text key) so far.
size_t FontCount();
size_t TextTextureCount();

namespace Text {
// Window pixels of the top-left corner; the font is resolved at this call.
void Draw(const std::string& content, float x, float y, const std::string& font_name,
          float font_size, float r, float g, float b, float a);
}  // namespace Text
