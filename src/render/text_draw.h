#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <glm/vec2.hpp>

void DrawText();
// Renders every text from now on anti-aliased and blended by its alpha (true),
// or solid (false, the default). Set at start-up from rendering.config.
void SetTextSmoothing(bool smooth);
// Empties the text queue (a scene change does this).
void ClearTextQueue();
// Texts queued since the last text pass.
size_t QueuedTextCount();

// Largest font size opened, in points. Above it a size draws nothing (one
// warning on standard error per font file, whatever the sizes): one glyph at
// 20,000 points takes gigabytes.
inline constexpr int kMaxFontSize = 1000;

// Fonts open at once (one per font file and size) past the frame that used
// them; beyond it TrimFontCache closes the least recently used, and one used
// again is opened again.
inline constexpr size_t kFontCacheBudget = 64;

// Cached font of resources/fonts/<name>.ttf at `size` points, keyed by the
// file the name stands for (names such as "title" and "/title" share one) and
// the size; a missing file is fatal. Null when the file does not open and for
// sizes below 1 or above kMaxFontSize, which are not kept. The font lives at
// least until the next TrimFontCache.
TTF_Font* GetFont(std::string_view font_name, int size);

// Closes the least recently used fonts until at most kFontCacheBudget are
// open. Called once a frame, after the draw passes, when no text request holds
// a font.
void TrimFontCache();
// Changes kFontCacheBudget, for tests.
void SetFontCacheBudget(size_t fonts);

// Writes the text cache key, length(content) + ":" + content + "_" + font_key +
// "_" + r + "_" + g + "_" + b + "_" + a, into `key`, reusing its storage.
void BuildTextKey(std::string& key, const std::string& content, const std::string& font_key,
                  SDL_Color color);

// A line whose rendering would take more pixels than this is rendered only
// where the window can show it (with a margin of two line heights on either
// side, which keeps the glyphs at the cut as they are in the whole line), so
// its cost follows the window, not its length: rendered whole, 30,000
// characters at 100 points took gigabytes. The pixels shown are the same.
inline constexpr int64_t kMaxWholeTextPixels = 4194304;  // 2048 x 2048

// Text.Draw keeps this many bytes of a text at most; the rest is cut, with one
// warning per run. Text.Measure still measures the whole text.
inline constexpr size_t kMaxTextBytes = 65536;

// Bytes of text textures the cache may keep (4 bytes a pixel, plus a little
// per entry); beyond it the least recently drawn are evicted.
inline constexpr size_t kTextTextureBudgetBytes = 8 * 1024 * 1024;

// Cache sizes: fonts opened (one per name and size, never evicted) and text
// textures held now (one per distinct text key), with their bytes.
size_t FontCount();
// Closes every font and drops every rendered text, so that both are read again
// from the files when next drawn. Between frames only (queued text holds fonts).
void ReloadFonts();
size_t TextTextureCount();
size_t TextTextureBytes();
// Changes the text texture budget (kTextTextureBudgetBytes at start), evicting at once; for tests.
void SetTextTextureBudget(size_t bytes);
// Changes kMaxWholeTextPixels, for tests that compare both ways of drawing.
void SetMaxWholeTextPixels(int64_t pixels);

namespace Text {
// Window pixels of the top-left corner; the font is resolved at this call.
// The strings are copied into a reused queue slot: no allocation in steady state.
void Draw(std::string_view content, float x, float y, std::string_view font_name,
          float font_size, float r, float g, float b, float a);
// Pixels: the size Draw gives the same text, font and size; (0, 0) when Draw
// would show nothing. A missing font is fatal, as for Draw.
glm::vec2 Measure(std::string_view content, std::string_view font_name, float font_size);
}  // namespace Text
