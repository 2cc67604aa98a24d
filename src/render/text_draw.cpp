#include "render/text_draw.h"

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <list>
#include <iostream>
#include <unordered_map>
#include <utility>

#include "base/game_files.h"
#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/process_exit.h"
#include "base/regular_file.h"
#include "base/renderer.h"
#include "render/draw_math.h"
#include "render/draw_queue.h"

namespace {
struct TextDrawRequest {
  std::string content;
  TTF_Font* font = nullptr;  // may be null: the text then shows nothing
  std::string font_key;      // name + "_" + size
  SDL_Color color{255, 255, 255, 255};
  int32_t x = 0, y = 0;  // window pixels, top-left

  void ResetKeepingStorage() {
    std::string content_buffer = std::move(content);
    std::string font_key_buffer = std::move(font_key);
    *this = TextDrawRequest{};
    content = std::move(content_buffer);
    content.clear();
    font_key = std::move(font_key_buffer);
    font_key.clear();
  }
};

struct CachedText {
  std::string key;
  SDL_Texture* texture;  // null: the text shows nothing
  size_t bytes;          // pixels at 4 bytes each, plus the key
};

// The text side of rendering.
struct TextDrawState {
  // Requests in call order.
  DrawQueue<TextDrawRequest> queue;

  std::unordered_map<std::string, TTF_Font*> fonts;

  // Rendered texts, most recently drawn first. A text whose content changes
  // every frame (a timer) makes a new texture every frame, so the cache is
  // bounded: past the budget the least recently drawn textures go, and are
  // rendered again, with the same pixels, if they are drawn again.
  std::list<CachedText> lru;
  // Views into the keys of lru's nodes, which never move.
  std::unordered_map<std::string_view, std::list<CachedText>::iterator> textures;
  size_t texture_bytes = 0;
  size_t texture_budget = kTextTextureBudgetBytes;
  bool smooth = false;  // rendering.config's "text_smoothing"

  // Built per call; kept to reuse their storage.
  std::string font_key_buffer;
  std::string text_key_buffer;
  std::string measure_buffer;
};
TextDrawState text_state;

void AppendNumber(std::string& text, int value) {
  char digits[16];
  auto result = std::to_chars(digits, digits + sizeof(digits), value);
  text.append(digits, result.ptr);
}

void BuildFontKey(std::string& key, std::string_view font_name, int size) {
  key.assign(font_name);
  key.push_back('_');
  AppendNumber(key, size);
}

// Charged per entry on top of its pixels, so that entries without a texture
// (no font, empty text) count too.
constexpr size_t kTextEntryOverheadBytes = 64;

size_t TextureBytes(SDL_Texture* texture) {
  int width = 0, height = 0;
  if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) {
    return 0;
  }
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// Drops least recently drawn textures until the cache fits its budget; the most
// recent one always stays.
void EvictTextTextures() {
  while (text_state.texture_bytes > text_state.texture_budget && text_state.lru.size() > 1) {
    CachedText& oldest = text_state.lru.back();
    text_state.textures.erase(oldest.key);
    if (oldest.texture != nullptr) SDL_DestroyTexture(oldest.texture);
    text_state.texture_bytes -= oldest.bytes;
    text_state.lru.pop_back();
  }
}

SDL_Texture* RenderTextTexture(const TextDrawRequest& request) {
  // No font, or text the font renderer refuses (an empty string): no texture.
  if (request.font == nullptr) return nullptr;
  SDL_Surface* surface =
      text_state.smooth
          ? TTF_RenderText_Blended(request.font, request.content.c_str(), request.color)
          : TTF_RenderText_Solid(request.font, request.content.c_str(), request.color);
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(SdlRenderer(), surface);
  SDL_FreeSurface(surface);
  return texture;
}
}  // namespace

TTF_Font* GetFont(std::string_view font_name, int size) {
  BuildFontKey(text_state.font_key_buffer, font_name, size);
  auto found = text_state.fonts.find(text_state.font_key_buffer);
  if (found != text_state.fonts.end()) return found->second;

  const std::string name(font_name);
  const std::string path = GameFolder::ResourcePath(GameFolder::kFonts, name);
  if (!GameFileExists(path)) {
    ExitWithMessage("error: font " + name + " missing",
                    "note: " + MissingNameNote("font", name,
                                               GameFolder::ResourceNames(GameFolder::kFonts)));
  }
  // A size below 1 point has no glyphs to render; such a font stays empty and
  // its text shows nothing, like a file that does not open. So does a size
  // beyond kMaxFontSize, whose glyphs alone would take gigabytes, and a path
  // that is not a regular file (the font library would block on a FIFO).
  TTF_Font* font = nullptr;
  if (size > kMaxFontSize) {
    std::cerr << "warning: font " << name << " at size " << size << " not opened: sizes above "
              << kMaxFontSize << " points draw nothing" << std::endl;
  } else if (size > 0) {
    SDL_RWops* file = OpenGameFileRW(path);
    if (file == nullptr) {
      WarnSkippedFile(path);
    } else {
      font = TTF_OpenFontRW(file, 1, size);
    }
  }
  text_state.fonts.emplace(text_state.font_key_buffer, font);
  return font;
}

void BuildTextKey(std::string& key, const std::string& content, const std::string& font_key,
                  SDL_Color color) {
  key.assign(content);
  key.push_back('_');
  key.append(font_key);
  for (Uint8 component : {color.r, color.g, color.b, color.a}) {
    key.push_back('_');
    AppendNumber(key, component);
  }
}

size_t FontCount() { return text_state.fonts.size(); }
size_t TextTextureCount() { return text_state.textures.size(); }
size_t TextTextureBytes() { return text_state.texture_bytes; }
void SetTextTextureBudget(size_t bytes) {
  text_state.texture_budget = bytes;
  EvictTextTextures();
}

void DrawText() {
  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  for (const TextDrawRequest& request : text_state.queue) {
    BuildTextKey(text_state.text_key_buffer, request.content, request.font_key, request.color);
    SDL_Texture* texture = nullptr;
    auto found = text_state.textures.find(std::string_view(text_state.text_key_buffer));
    if (found != text_state.textures.end()) {
      // Now the most recent.
      text_state.lru.splice(text_state.lru.begin(), text_state.lru, found->second);
      texture = found->second->texture;
    } else {
      texture = RenderTextTexture(request);
      const size_t bytes =
          TextureBytes(texture) + text_state.text_key_buffer.size() + kTextEntryOverheadBytes;
      text_state.lru.push_front(CachedText{text_state.text_key_buffer, texture, bytes});
      text_state.textures.emplace(std::string_view(text_state.lru.front().key),
                                  text_state.lru.begin());
      text_state.texture_bytes += bytes;
      EvictTextTextures();
    }
    if (texture == nullptr) continue;
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) continue;
    const SDL_Rect destination{request.x, request.y, width, height};
    SDL_RenderCopy(SdlRenderer(), texture, nullptr, &destination);
  }
  text_state.queue.clear();
}

void ClearTextQueue() { text_state.queue.clear(); }

void SetTextSmoothing(bool smooth) { text_state.smooth = smooth; }

namespace Text {
void Draw(std::string_view content, float x, float y, std::string_view font_name,
          float font_size, float r, float g, float b, float a) {
  const int size = TruncateToInt32(font_size);
  TTF_Font* font = GetFont(font_name, size);  // a missing font ends the run here

  TextDrawRequest& request = text_state.queue.Append();
  request.content.assign(content);
  request.font = font;
  BuildFontKey(request.font_key, font_name, size);
  request.color = SDL_Color{TruncateToLow8(r), TruncateToLow8(g), TruncateToLow8(b),
                            TruncateToLow8(a)};
  request.x = TruncateToInt32(x);
  request.y = TruncateToInt32(y);
}

glm::vec2 Measure(std::string_view content, std::string_view font_name, float font_size) {
  TTF_Font* font = GetFont(font_name, TruncateToInt32(font_size));  // a missing font ends the run here
  // Draw hands the font renderer a C string, which ends at the first zero byte.
  text_state.measure_buffer.assign(content);
  if (font == nullptr || text_state.measure_buffer.c_str()[0] == '\0') {
    return glm::vec2(0.0f, 0.0f);
  }
  // The renderer sizes its surface with the same measurement, and refuses text
  // of zero width; such text shows nothing and so measures nothing.
  int width = 0, height = 0;
  if (TTF_SizeText(font, text_state.measure_buffer.c_str(), &width, &height) != 0 || width <= 0 ||
      height <= 0) {
    return glm::vec2(0.0f, 0.0f);
  }
  return glm::vec2(static_cast<float>(width), static_cast<float>(height));
}
}  // namespace Text
