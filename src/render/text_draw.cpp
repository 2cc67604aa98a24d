#include "render/text_draw.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <list>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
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
  // A line too long to render whole holds no texture under its own key: it
  // keeps its whole size, and each part drawn is an entry of its own, keyed
  // by the key and the line's x, whose texture starts `offset` pixels right of x.
  bool long_line = false;
  int width = 0, height = 0;  // of the whole line, for a long line
  int offset = 0;
};

struct CachedFont {
  std::string key;  // the font file's path, slashes collapsed, + "_" + size
  TTF_Font* font;   // null: the file does not open, and its text shows nothing
};

// The text side of rendering.
struct TextDrawState {
  // Requests in call order.
  DrawQueue<TextDrawRequest> queue;

  // Fonts by the file their name stands for and the size, most recently used
  // first; past kFontCacheBudget TrimFontCache closes the least recently used.
  std::list<CachedFont> fonts;
  std::unordered_map<std::string_view, std::list<CachedFont>::iterator> fonts_by_key;
  size_t font_budget = kFontCacheBudget;
  // Font files already warned about for a size above kMaxFontSize: one warning a file.
  std::unordered_set<std::string> warned_sizes;
  std::string font_path_buffer;

  // Rendered texts, most recently drawn first. A text whose content changes
  // every frame (a timer) makes a new texture every frame, so the cache is
  // bounded: past the budget the least recently drawn textures go, and are
  // rendered again, with the same pixels, if they are drawn again.
  std::list<CachedText> lru;
  // Views into the keys of lru's nodes, which never move.
  std::unordered_map<std::string_view, std::list<CachedText>::iterator> textures;
  size_t texture_bytes = 0;
  size_t texture_budget = kTextTextureBudgetBytes;
  int64_t max_whole_pixels = kMaxWholeTextPixels;
  bool warned_cut = false;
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

// Drops least recently drawn textures until the cache fits its budget, keeping
// at least `keep` of the most recent (one, so that a text larger than the
// whole budget is not rendered again every frame).
void EvictTextTextures(size_t keep = 1) {
  while (text_state.texture_bytes > text_state.texture_budget && text_state.lru.size() > keep) {
    CachedText& oldest = text_state.lru.back();
    text_state.textures.erase(oldest.key);
    if (oldest.texture != nullptr) SDL_DestroyTexture(oldest.texture);
    text_state.texture_bytes -= oldest.bytes;
    text_state.lru.pop_back();
  }
}

SDL_Texture* RenderTextTexture(TTF_Font* font, const char* content, SDL_Color color) {
  // No font, or text the font renderer refuses (an empty string): no texture.
  if (font == nullptr) return nullptr;
  SDL_Surface* surface = text_state.smooth ? TTF_RenderText_Blended(font, content, color)
                                           : TTF_RenderText_Solid(font, content, color);
  if (surface == nullptr) return nullptr;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(SdlRenderer(), surface);
  SDL_FreeSurface(surface);
  return texture;
}

// Puts a new entry first (the most recently drawn) and evicts past the budget.
CachedText& CacheText(CachedText entry) {
  entry.bytes += TextureBytes(entry.texture) + entry.key.size() + kTextEntryOverheadBytes;
  text_state.texture_bytes += entry.bytes;
  text_state.lru.push_front(std::move(entry));
  text_state.textures.emplace(std::string_view(text_state.lru.front().key), text_state.lru.begin());
  EvictTextTextures();
  return text_state.lru.front();
}

// The cached entry under `key`, now the most recently drawn; null when none.
CachedText* FindText(const std::string& key) {
  auto found = text_state.textures.find(std::string_view(key));
  if (found == text_state.textures.end()) return nullptr;
  text_state.lru.splice(text_state.lru.begin(), text_state.lru, found->second);
  return &*found->second;
}

int TextWidth(TTF_Font* font, const std::string& text) {
  int width = 0, height = 0;
  return TTF_SizeText(font, text.c_str(), &width, &height) == 0 ? width : 0;
}

// How many characters of `text` fit in `width` pixels.
size_t CharactersWithin(TTF_Font* font, const char* text, int width) {
  int extent = 0, count = 0;
  if (TTF_MeasureText(font, text, width, &extent, &count) != 0 || count < 0) return 0;
  return static_cast<size_t>(count);
}

// Renders the part of a long line that can fall inside the window, as an entry
// keyed `key` whose offset places it where the whole line would have it. The
// part starts and ends a margin of two line heights beyond the window, so
// kerning and overhangs at the cut do not change what is visible; its offset
// is where the whole line puts the part's last glyph, less the part's width.
CachedText& CacheVisiblePart(const TextDrawRequest& request, int line_width,
                             const std::string& key) {
  const char* content = request.content.c_str();
  const size_t length = std::strlen(content);  // the font renderer stops at a zero byte
  const int margin = 2 * TTF_FontHeight(request.font);
  const int64_t left = -static_cast<int64_t>(request.x) - margin;
  const int64_t right = static_cast<int64_t>(OutputWidth()) - request.x + margin;
  size_t first = 0;
  size_t end = length;
  if (left > 0) {
    const int width = static_cast<int>(std::min<int64_t>(left, INT32_MAX));
    const size_t within = CharactersWithin(request.font, content, width);
    first = within > 0 ? within - 1 : 0;
  }
  if (right < line_width) {
    end = std::min(length, CharactersWithin(request.font, content, static_cast<int>(right)) + 2);
  }
  CachedText part{key, nullptr, 0};
  if (first < end) {
    const std::string piece(content + first, end - first);
    part.texture = RenderTextTexture(request.font, piece.c_str(), request.color);
    part.offset = TextWidth(request.font, std::string(content, end)) - TextWidth(request.font, piece);
  }
  return CacheText(std::move(part));
}
}  // namespace

TTF_Font* GetFont(std::string_view font_name, int size) {
  GameFolder::NormalResourcePath(GameFolder::kFonts, font_name, text_state.font_path_buffer);
  text_state.font_key_buffer.assign(text_state.font_path_buffer);
  text_state.font_key_buffer.push_back('_');
  AppendNumber(text_state.font_key_buffer, size);
  auto found = text_state.fonts_by_key.find(std::string_view(text_state.font_key_buffer));
  if (found != text_state.fonts_by_key.end()) {
    text_state.fonts.splice(text_state.fonts.begin(), text_state.fonts, found->second);
    return found->second->font;
  }

  const std::string& path = text_state.font_path_buffer;
  if (!GameFileExists(path)) {
    const std::string name(font_name);
    ExitWithMessage("error: font " + name + " missing",
                    "note: " + MissingNameNote("font", name,
                                               GameFolder::ResourceNames(GameFolder::kFonts)));
  }
  // A size below 1 point has no glyphs to render, and a size beyond
  // kMaxFontSize would take gigabytes for its glyphs alone: neither is opened
  // nor kept, so endless sizes cost nothing, and the text shows nothing.
  if (size < 1) return nullptr;
  if (size > kMaxFontSize) {
    if (text_state.warned_sizes.insert(path).second) {
      std::cerr << "warning: font " << font_name << " at size " << size
                << " not opened: sizes above " << kMaxFontSize << " points draw nothing"
                << std::endl;
    }
    return nullptr;
  }
  // A path that is not a regular file (the font library would block on a
  // FIFO) stays an empty font, like a file that does not open.
  TTF_Font* font = nullptr;
  SDL_RWops* file = OpenGameFileRW(path);
  if (file == nullptr) {
    WarnSkippedFile(path);
  } else {
    font = TTF_OpenFontRW(file, 1, size);
  }
  text_state.fonts.push_front(CachedFont{text_state.font_key_buffer, font});
  text_state.fonts_by_key.emplace(std::string_view(text_state.fonts.front().key),
                                  text_state.fonts.begin());
  return font;
}

void TrimFontCache() {
  while (text_state.fonts.size() > text_state.font_budget) {
    CachedFont& oldest = text_state.fonts.back();
    text_state.fonts_by_key.erase(std::string_view(oldest.key));
    if (oldest.font != nullptr) TTF_CloseFont(oldest.font);
    text_state.fonts.pop_back();
  }
}

void SetFontCacheBudget(size_t fonts) { text_state.font_budget = fonts; }

void BuildTextKey(std::string& key, const std::string& content, const std::string& font_key,
                  SDL_Color color) {
  // The content's length ends the content for certain: joined without it, "x"
  // in font "my_font" and "x_my" in font "font" would share a key. What follows
  // reads unambiguously from the end (numbers hold no '_').
  key.clear();
  char digits[24];
  auto length = std::to_chars(digits, digits + sizeof(digits), content.size());
  key.append(digits, length.ptr);
  key.push_back(':');
  key.append(content);
  key.push_back('_');
  key.append(font_key);
  for (Uint8 component : {color.r, color.g, color.b, color.a}) {
    key.push_back('_');
    AppendNumber(key, component);
  }
}

size_t FontCount() { return text_state.fonts.size(); }

void ReloadFonts() {
  const size_t budget = text_state.texture_budget;
  text_state.texture_budget = 0;
  EvictTextTextures(0);  // the last text drawn too: it was rendered from the old file
  text_state.texture_budget = budget;
  for (CachedFont& cached : text_state.fonts) {
    if (cached.font != nullptr) TTF_CloseFont(cached.font);
  }
  text_state.fonts_by_key.clear();
  text_state.fonts.clear();
}

size_t TextTextureCount() { return text_state.textures.size(); }
size_t TextTextureBytes() { return text_state.texture_bytes; }
void SetTextTextureBudget(size_t bytes) {
  text_state.texture_budget = bytes;
  EvictTextTextures();
}

void SetMaxWholeTextPixels(int64_t pixels) { text_state.max_whole_pixels = pixels; }

void DrawText() {
  SDL_RenderSetScale(SdlRenderer(), 1.0f, 1.0f);
  for (const TextDrawRequest& request : text_state.queue) {
    BuildTextKey(text_state.text_key_buffer, request.content, request.font_key, request.color);
    CachedText* entry = FindText(text_state.text_key_buffer);
    if (entry == nullptr) {
      // First drawn (or drawn again after eviction): whole, unless too long.
      CachedText line{text_state.text_key_buffer, nullptr, 0};
      int width = 0, height = 0;
      if (request.font != nullptr && request.content.c_str()[0] != '\0' &&
          TTF_SizeText(request.font, request.content.c_str(), &width, &height) == 0 &&
          static_cast<int64_t>(width) * height > text_state.max_whole_pixels) {
        line.long_line = true;
        line.width = width;
        line.height = height;
      } else {
        line.texture = RenderTextTexture(request.font, request.content.c_str(), request.color);
      }
      entry = &CacheText(std::move(line));
    }
    if (entry->long_line) {
      // Nothing of it can show: no part to render.
      if (request.x >= OutputWidth() || static_cast<int64_t>(request.x) + entry->width <= 0 ||
          request.y >= OutputHeight() || static_cast<int64_t>(request.y) + entry->height <= 0) {
        continue;
      }
      const int line_width = entry->width;
      text_state.text_key_buffer.push_back('@');
      AppendNumber(text_state.text_key_buffer, request.x);
      entry = FindText(text_state.text_key_buffer);
      if (entry == nullptr) {
        entry = &CacheVisiblePart(request, line_width, text_state.text_key_buffer);
      }
    }
    SDL_Texture* texture = entry->texture;
    if (texture == nullptr) continue;
    int width = 0, height = 0;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0) continue;
    const SDL_Rect destination{request.x + entry->offset, request.y, width, height};
    SDL_RenderCopy(SdlRenderer(), texture, nullptr, &destination);
  }
  text_state.queue.clear();
}

void ClearTextQueue() { text_state.queue.clear(); }

void SetTextSmoothing(bool smooth) { text_state.smooth = smooth; }

size_t QueuedTextCount() { return text_state.queue.size(); }

namespace Text {
void Draw(std::string_view content, float x, float y, std::string_view font_name,
          float font_size, float r, float g, float b, float a) {
  const int size = TruncateToInt32(font_size);
  TTF_Font* font = GetFont(font_name, size);  // a missing font ends the run here

  TextDrawRequest& request = text_state.queue.Append();
  if (content.size() > kMaxTextBytes) {
    if (!text_state.warned_cut) {
      std::cerr << "warning: Text.Draw of " << content.size() << " bytes draws its first "
                << kMaxTextBytes << " only; longer texts are cut without further warning"
                << std::endl;
      text_state.warned_cut = true;
    }
    content = content.substr(0, kMaxTextBytes);
  }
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
