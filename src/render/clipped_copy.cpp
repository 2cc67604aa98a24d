#include "render/clipped_copy.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <iostream>
#include <vector>

#include "render/image_pixels.h"

// The arithmetic below mirrors the software renderer of SDL 2 step by step (its
// float and double conversions, fixed-point sampling and clipping), so that
// the pixels it computes are the ones the renderer would have produced. Where
// the renderer's 32-bit fixed point would overflow (copies tens of thousands of
// pixels wide) it computes in 64 bits instead: there the old path did not
// produce a usable picture anyway.
namespace {
// (int) of a floating value as x86-64 converts it: out of range or NaN gives INT_MIN.
int TruncateLikeSdl(double value) {
  if (!(value > -2147483649.0 && value < 2147483648.0)) return INT_MIN;
  return static_cast<int>(value);
}

bool HasIntersectionF(const SDL_FRect& a, const SDL_FRect& b) {
  if (a.w <= 0.0f || a.h <= 0.0f || b.w <= 0.0f || b.h <= 0.0f) return false;
  float min = a.x, max = a.x + a.w;
  if (b.x > min) min = b.x;
  if (b.x + b.w < max) max = b.x + b.w;
  if (max <= min) return false;
  min = a.y;
  max = a.y + a.h;
  if (b.y > min) min = b.y;
  if (b.y + b.h < max) max = b.y + b.h;
  return max > min;
}

// SDL_IntersectRect, including its leaving x and y alone for an empty input.
void IntersectRect(const SDL_Rect& a, SDL_Rect& inout) {
  if (a.w <= 0 || a.h <= 0 || inout.w <= 0 || inout.h <= 0) {
    inout.w = 0;
    inout.h = 0;
    return;
  }
  const SDL_Rect b = inout;
  int min = a.x, max = a.x + a.w;
  if (b.x > min) min = b.x;
  if (b.x + b.w < max) max = b.x + b.w;
  inout.x = min;
  inout.w = max - min;
  min = a.y;
  max = a.y + a.h;
  if (b.y > min) min = b.y;
  if (b.y + b.h < max) max = b.y + b.h;
  inout.y = min;
  inout.h = max - min;
}

// Nearest-neighbour sample index of the renderer's stretch: destination pixel
// `i` of `destination` pixels reads source pixel (inc / 2 + i * inc) >> 16.
struct Stretch {
  int64_t inc = 0;
  Stretch(int64_t source, int64_t destination)
      : inc(destination != 0 ? (source << 16) / destination : 0) {}
  int64_t At(int64_t i) const { return (inc / 2 + i * inc) >> 16; }
};

// What the renderer does to rotate or flip: the bounding box of the rotated
// copy (SDLgfx_rotozoomSurfaceSizeTrig) and the inverse map of each of its pixels.
struct Rotation {
  int source_w = 0, source_h = 0;  // the copy scaled to its destination size
  SDL_Rect box{};                  // relative to the destination's top-left
  SDL_FPoint center{};
  int angle90 = -1;  // 0..3 for a multiple of 90 degrees, else -1
  bool flip_x = false, flip_y = false;
  int icos = 0, isin = 0, cx = 0, cy = 0;

  Rotation(int width, int height, double angle, SDL_FPoint pivot, SDL_RendererFlip flip)
      : source_w(width), source_h(height), center(pivot) {
    flip_x = (flip & SDL_FLIP_HORIZONTAL) != 0;
    flip_y = (flip & SDL_FLIP_VERTICAL) != 0;
    const double radangle = angle * (M_PI / 180.0);
    const double sinangle = std::sin(radangle);
    const double cosangle = std::cos(radangle);
    double xs[4], ys[4];
    const double corners[4][2] = {
        {0.5, 0.5}, {width - 0.5, 0.5}, {0.5, height - 0.5}, {width - 0.5, height - 0.5}};
    for (int i = 0; i < 4; ++i) {
      const double sx = corners[i][0] - center.x;
      const double sy = corners[i][1] - center.y;
      xs[i] = cosangle * sx - sinangle * sy + center.x;
      ys[i] = sinangle * sx + cosangle * sy + center.y;
    }
    const int minx = TruncateLikeSdl(std::floor(std::min(std::min(xs[0], xs[1]), std::min(xs[2], xs[3]))));
    const int maxx = TruncateLikeSdl(std::ceil(std::max(std::max(xs[0], xs[1]), std::max(xs[2], xs[3]))));
    const int miny = TruncateLikeSdl(std::floor(std::min(std::min(ys[0], ys[1]), std::min(ys[2], ys[3]))));
    const int maxy = TruncateLikeSdl(std::ceil(std::max(std::max(ys[0], ys[1]), std::max(ys[2], ys[3]))));
    box = SDL_Rect{minx, miny, maxx - minx, maxy - miny};
    double sangle = -sinangle;
    double cangle = cosangle;
    const int whole90 = static_cast<int>(angle / 90);
    if (whole90 == angle / 90) {
      angle90 = whole90 % 4;
      if (angle90 < 0) angle90 += 4;
      if (angle90 & 1) {
        box.w = height;
        box.h = width;
      } else {
        box.w = width;
        box.h = height;
      }
    }
    icos = TruncateLikeSdl(cangle * 65536.0);
    isin = TruncateLikeSdl(sangle * 65536.0);
    cx = TruncateLikeSdl(center.x * 65536.0);
    cy = TruncateLikeSdl(center.y * 65536.0);
  }

  // The source pixel that pixel (x, y) of the rotated copy shows; false where
  // it shows nothing (left transparent).
  bool SourceOf(int64_t x, int64_t y, int64_t& sx, int64_t& sy) const {
    const int64_t w = source_w, h = source_h;
    if (angle90 >= 0) {
      // transformSurfaceRGBA90: walks the source with fixed strides.
      switch (angle90 * 4 + (flip_x ? 1 : 0) + (flip_y ? 2 : 0)) {
        case 0: sx = x; sy = y; break;
        case 1: sx = w - 1 - x; sy = y; break;
        case 2: sx = x; sy = h - 1 - y; break;
        case 3: sx = w - 1 - x; sy = h - 1 - y; break;
        case 4: sx = y; sy = h - 1 - x; break;
        case 5: sx = w - 1 - y; sy = h - 1 - x; break;
        case 6: sx = y; sy = x; break;
        case 7: sx = w - 1 - y; sy = x; break;
        case 8: sx = w - 1 - x; sy = h - 1 - y; break;
        case 9: sx = x; sy = h - 1 - y; break;
        case 10: sx = w - 1 - x; sy = y; break;
        case 11: sx = x; sy = y; break;
        case 12: sx = w - 1 - y; sy = x; break;
        case 13: sx = y; sy = x; break;
        case 14: sx = w - 1 - y; sy = h - 1 - x; break;
        default: sx = y; sy = h - 1 - x; break;
      }
      return sx >= 0 && sx < w && sy >= 0 && sy < h;
    }
    // transformSurfaceRGBA without smoothing.
    constexpr int kHalf = 1 << 15;
    const double src_x = box.x + 0 + 0.5 - center.x;
    const double src_y = static_cast<double>(box.y + static_cast<int>(y)) + 0.5 - center.y;
    const int64_t row_x = TruncateLikeSdl((icos * src_x - isin * src_y) + cx - kHalf);
    const int64_t row_y = TruncateLikeSdl((isin * src_x + icos * src_y) + cy - kHalf);
    const int64_t dx = (row_x + x * icos) >> 16;
    const int64_t dy = (row_y + x * isin) >> 16;
    if (dx < 0 || dx >= w || dy < 0 || dy >= h) return false;
    sx = flip_x ? w - 1 - dx : dx;
    sy = flip_y ? h - 1 - dy : dy;
    return true;
  }
};

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && info.name != nullptr &&
         std::strcmp(info.name, "software") == 0;
}

bool IsPlain32Bit(Uint32 format) {
  // Four bytes a pixel, 8 bits a channel: ARGB8888 and its orders, RGB888 (XRGB) and BGR888.
  return !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_PIXELTYPE(format) == SDL_PIXELTYPE_PACKED32 &&
         SDL_PIXELLAYOUT(format) == SDL_PACKEDLAYOUT_8888;
}

// Everything the renderer decides from the call's arguments alone.
struct CopyPlan {
  bool rotated = false;  // through the rotate-and-flip path
  bool culled = false;
  SDL_Rect physical{};   // unrotated: destination in window pixels
  bool through_temporary = false;
  SDL_Rect final_rect{};  // rotated: destination in scaled-scene pixels
  SDL_FPoint center{};
  float scale_x = 1.0f, scale_y = 1.0f;
  int output_w = 0, output_h = 0;
  int64_t temporary_pixels = 0;
};

CopyPlan PlanCopy(SDL_Renderer* renderer, int texture_w, int texture_h, const SDL_Rect& destination,
                  double angle, const SDL_Point& center, SDL_RendererFlip flip) {
  CopyPlan plan;
  SDL_RenderGetScale(renderer, &plan.scale_x, &plan.scale_y);
  SDL_GetRendererOutputSize(renderer, &plan.output_w, &plan.output_h);
  const SDL_FRect fd{static_cast<float>(destination.x), static_cast<float>(destination.y),
                     static_cast<float>(destination.w), static_cast<float>(destination.h)};
  plan.rotated = !(flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360);
  if (!plan.rotated) {
    // SDL_RenderCopyF: culled against the viewport, scaled, truncated.
    const SDL_FRect viewport{0.0f, 0.0f,
                             static_cast<float>(static_cast<double>(plan.output_w) / plan.scale_x),
                             static_cast<float>(static_cast<double>(plan.output_h) / plan.scale_y)};
    if (!HasIntersectionF(fd, viewport)) {
      plan.culled = true;
      return plan;
    }
    plan.physical = SDL_Rect{TruncateLikeSdl(fd.x * plan.scale_x), TruncateLikeSdl(fd.y * plan.scale_y),
                             TruncateLikeSdl(fd.w * plan.scale_x), TruncateLikeSdl(fd.h * plan.scale_y)};
    const SDL_Rect& d = plan.physical;
    const bool scaled = !(d.w == texture_w && d.h == texture_h);
    const bool crossing = d.x < 0 || d.y < 0 || int64_t{d.x} + d.w > plan.output_w ||
                          int64_t{d.y} + d.h > plan.output_h;
    plan.through_temporary = scaled && crossing && d.w > 0 && d.h > 0;
    if (plan.through_temporary) plan.temporary_pixels = int64_t{d.w} * d.h;
    return plan;
  }
  plan.final_rect = SDL_Rect{TruncateLikeSdl(fd.x), TruncateLikeSdl(fd.y), TruncateLikeSdl(fd.w),
                             TruncateLikeSdl(fd.h)};
  plan.center = SDL_FPoint{static_cast<float>(center.x), static_cast<float>(center.y)};
  if (plan.final_rect.w <= 0 || plan.final_rect.h <= 0) return plan;
  const Rotation rotation(plan.final_rect.w, plan.final_rect.h, angle, plan.center, flip);
  plan.temporary_pixels = int64_t{plan.final_rect.w} * plan.final_rect.h +
                          int64_t{std::max(rotation.box.w, 0)} * std::max(rotation.box.h, 0);
  return plan;
}

// One streaming texture per pixel format, twice the window on each side (see
// EmitScaled), kept for the run: the clipped path allocates nothing per frame.
struct Scratch {
  SDL_Renderer* renderer = nullptr;
  Uint32 format = 0;
  SDL_Texture* texture = nullptr;
  int w = 0, h = 0;
};

// The clipped path's state for the run.
struct ClippedCopyState {
  bool warned_not_drawn = false;
  std::vector<Scratch> scratches;
};
ClippedCopyState clipped_copy;

SDL_Texture* ScratchTexture(SDL_Renderer* renderer, Uint32 format, int w, int h) {
  for (Scratch& scratch : clipped_copy.scratches) {
    if (scratch.renderer != renderer || scratch.format != format) continue;
    if (scratch.w >= w && scratch.h >= h) return scratch.texture;
    SDL_DestroyTexture(scratch.texture);
    scratch.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
    scratch.w = scratch.texture != nullptr ? w : 0;
    scratch.h = scratch.texture != nullptr ? h : 0;
    return scratch.texture;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (texture != nullptr) {
    clipped_copy.scratches.push_back(Scratch{renderer, format, texture, w, h});
  }
  return texture;
}

// Copies where.w x where.h computed pixels (pixel_at(i, j) gives each), each
// `factor` times on both axes, into a scratch texture carrying the copied
// texture's modulation and blend mode, and draws it at `where` in window pixels.
template <class PixelAt>
void Emit(SDL_Renderer* renderer, SDL_Texture* texture, Uint32 format, const SDL_Rect& where,
          int factor, const PixelAt& pixel_at) {
  if (where.w <= 0 || where.h <= 0) return;
  const int w = where.w * factor, h = where.h * factor;
  SDL_Texture* scratch = ScratchTexture(renderer, format, 2 * std::max(where.w, 1), 2 * std::max(where.h, 1));
  if (scratch == nullptr) return;
  void* pixels = nullptr;
  int pitch = 0;
  const SDL_Rect area{0, 0, w, h};
  if (SDL_LockTexture(scratch, &area, &pixels, &pitch) != 0) return;
  for (int j = 0; j < where.h; ++j) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<size_t>(j) * factor * pitch);
    for (int i = 0; i < where.w; ++i) {
      const Uint32 value = pixel_at(i, j);
      for (int k = 0; k < factor; ++k) row[i * factor + k] = value;
    }
    for (int k = 1; k < factor; ++k) {
      std::memcpy(static_cast<Uint8*>(pixels) + (static_cast<size_t>(j) * factor + k) * pitch, row,
                  static_cast<size_t>(w) * 4);
    }
  }
  SDL_UnlockTexture(scratch);
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetTextureColorMod(scratch, r, g, b);
  SDL_SetTextureAlphaMod(scratch, a);
  SDL_SetTextureBlendMode(scratch, blend);
  float scale_x = 1.0f, scale_y = 1.0f;
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderCopy(renderer, scratch, &area, &where);
  SDL_RenderSetScale(renderer, scale_x, scale_y);
}

// SDL_BlitSurface of a whole `source_w` x `source_h` surface at `at`, clipped
// to the window: the visible part and where it starts inside the source.
bool ClipUnscaled(int source_w, int source_h, SDL_Rect at, int output_w, int output_h,
                  SDL_Rect& visible, int& source_x, int& source_y) {
  int sx = 0, sy = 0, w = source_w, h = source_h;
  int d = 0 - at.x;
  if (d > 0) {
    w -= d;
    at.x += d;
    sx += d;
  }
  d = at.x + w - output_w;
  if (d > 0) w -= d;
  d = 0 - at.y;
  if (d > 0) {
    h -= d;
    at.y += d;
    sy += d;
  }
  d = at.y + h - output_h;
  if (d > 0) h -= d;
  if (w <= 0 || h <= 0) return false;
  visible = SDL_Rect{at.x, at.y, w, h};
  source_x = sx;
  source_y = sy;
  return true;
}

void DrawUnrotated(SDL_Renderer* renderer, SDL_Texture* texture, Uint32 format, const SDL_Surface* source,
                   const CopyPlan& plan) {
  // The renderer stretches the whole texture into a temporary of the
  // destination's size, then blits that unscaled: compute the visible part.
  const SDL_Rect& d = plan.physical;
  SDL_Rect visible;
  int offset_x = 0, offset_y = 0;
  if (!ClipUnscaled(d.w, d.h, d, plan.output_w, plan.output_h, visible, offset_x, offset_y)) return;
  const Stretch across(source->w, d.w), down(source->h, d.h);
  Emit(renderer, texture, format, visible, 1, [&](int64_t i, int64_t j) {
    const int64_t tx = across.At(offset_x + i), ty = down.At(offset_y + j);
    return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) + ty * source->pitch + tx * 4);
  });
}

void DrawRotated(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Surface* source,
                 const CopyPlan& plan, double angle, SDL_RendererFlip flip) {
  const SDL_Rect& f = plan.final_rect;
  if (f.w <= 0 || f.h <= 0) return;
  // The texture is first stretched (and converted to ARGB8888) to the
  // destination's size, unless it already has that size; then rotated.
  const bool stretched = !(f.w == source->w && f.h == source->h);
  const Uint32 format =
      stretched ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : source->format->format;
  const SDL_PixelFormat* pf = source->format;
  const Stretch across(source->w, f.w), down(source->h, f.h);
  const Rotation rotation(f.w, f.h, angle, plan.center, flip);
  auto rotated_at = [&](int64_t x, int64_t y) -> Uint32 {
    int64_t sx = 0, sy = 0;
    if (!rotation.SourceOf(x, y, sx, sy)) return 0;
    const int64_t tx = stretched ? across.At(sx) : sx;
    const int64_t ty = stretched ? down.At(sy) : sy;
    const Uint32 p = *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(source->pixels) +
                                                      ty * source->pitch + tx * 4);
    if (!stretched || pf->format == static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888)) return p;
    const Uint32 r = (p & pf->Rmask) >> pf->Rshift, g = (p & pf->Gmask) >> pf->Gshift;
    const Uint32 b = (p & pf->Bmask) >> pf->Bshift, a = (p & pf->Amask) >> pf->Ashift;
    return (a << 24) | (r << 16) | (g << 8) | b;
  };
  const SDL_Rect& box = rotation.box;
  if (box.w <= 0 || box.h <= 0) return;
  const SDL_Rect at{f.x + box.x, f.y + box.y, box.w, box.h};
  // The rotated copy blitted unscaled with its top-left at `where`.
  const auto emit_unscaled = [&](const SDL_Rect& where) {
    SDL_Rect visible;
    int offset_x = 0, offset_y = 0;
    if (!ClipUnscaled(box.w, box.h, where, plan.output_w, plan.output_h, visible, offset_x, offset_y)) return;
    Emit(renderer, texture, format, visible, 1,
         [&](int64_t i, int64_t j) { return rotated_at(offset_x + i, offset_y + j); });
  };
  if (plan.scale_x == 1.0f && plan.scale_y == 1.0f) {
    emit_unscaled(at);
    return;
  }
  // Scaled onto the window by SDL_BlitScaled, which clips in double precision.
  const SDL_Rect r{TruncateLikeSdl(static_cast<float>(at.x) * plan.scale_x),
                   TruncateLikeSdl(static_cast<float>(at.y) * plan.scale_y),
                   TruncateLikeSdl(static_cast<float>(at.w) * plan.scale_x),
                   TruncateLikeSdl(static_cast<float>(at.h) * plan.scale_y)};
  if (r.w == box.w && r.h == box.h) {
    emit_unscaled(r);
    return;
  }
  const double scaling_w = static_cast<double>(r.w) / box.w;
  const double scaling_h = static_cast<double>(r.h) / box.h;
  double dst_x0 = r.x, dst_y0 = r.y, dst_x1 = dst_x0 + r.w, dst_y1 = dst_y0 + r.h;
  double src_x0 = 0, src_y0 = 0, src_x1 = box.w, src_y1 = box.h;
  if (dst_x0 < 0) {
    src_x0 -= dst_x0 / scaling_w;
    dst_x0 = 0;
  }
  if (dst_x1 > plan.output_w) {
    src_x1 -= (dst_x1 - plan.output_w) / scaling_w;
    dst_x1 = plan.output_w;
  }
  if (dst_y0 < 0) {
    src_y0 -= dst_y0 / scaling_h;
    dst_y0 = 0;
  }
  if (dst_y1 > plan.output_h) {
    src_y1 -= (dst_y1 - plan.output_h) / scaling_h;
    dst_y1 = plan.output_h;
  }
  SDL_Rect final_src{TruncateLikeSdl(std::round(src_x0)), TruncateLikeSdl(std::round(src_y0)),
                     TruncateLikeSdl(std::round(src_x1 - src_x0)), TruncateLikeSdl(std::round(src_y1 - src_y0))};
  SDL_Rect final_dst{TruncateLikeSdl(std::round(dst_x0)), TruncateLikeSdl(std::round(dst_y0)),
                     TruncateLikeSdl(std::round(dst_x1 - dst_x0)), TruncateLikeSdl(std::round(dst_y1 - dst_y0))};
  IntersectRect(SDL_Rect{0, 0, box.w, box.h}, final_src);
  IntersectRect(SDL_Rect{0, 0, plan.output_w, plan.output_h}, final_dst);
  if (final_dst.w == 0 || final_dst.h == 0 || final_src.w <= 0 || final_src.h <= 0) return;
  if (final_src.w > 65535 || final_src.h > 65535 || final_dst.w > 65535 || final_dst.h > 65535) return;
  const Stretch onto_x(final_src.w, final_dst.w), onto_y(final_src.h, final_dst.h);
  // Drawn from a copy twice the size, so that the renderer's own scaled blit
  // (and so its blending arithmetic) picks exactly the computed pixels.
  Emit(renderer, texture, format, final_dst, 2, [&](int64_t i, int64_t j) {
    return rotated_at(final_src.x + onto_x.At(i), final_src.y + onto_y.At(j));
  });
}

void WarnNotDrawn(int64_t pixels) {
  if (clipped_copy.warned_not_drawn) return;
  clipped_copy.warned_not_drawn = true;
  std::cerr << "warning: a scaled copy needing " << pixels
            << " temporary pixels was not drawn (its texture is not a blended 32-bit image)"
            << std::endl;
}
}  // namespace

int64_t CopyTemporaryPixels(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& destination,
                            double angle, const SDL_Point& center, SDL_RendererFlip flip) {
  int w = 0, h = 0;
  if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0) return 0;
  return PlanCopy(renderer, w, h, destination, angle, center, flip).temporary_pixels;
}

void ClippedRenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& destination,
                         double angle, const SDL_Point& center, SDL_RendererFlip flip,
                         int64_t max_temporary_pixels) {
  ClippedRenderCopyEx(renderer, texture, nullptr, destination, angle, center, flip,
                      max_temporary_pixels);
}

void ClippedRenderCopyEx(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* part,
                         const SDL_Rect& destination, double angle, const SDL_Point& center,
                         SDL_RendererFlip flip, int64_t max_temporary_pixels) {
  Uint32 format = 0;
  int w = 0, h = 0;
  if (texture == nullptr || renderer == nullptr ||
      SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 || !IsSoftware(renderer)) {
    ::SDL_RenderCopyEx(renderer, texture, part, &destination, angle, &center, flip);
    return;
  }
  // The renderer copies a part exactly as it would a texture of the part's size.
  const int part_w = part != nullptr ? part->w : w;
  const int part_h = part != nullptr ? part->h : h;
  const CopyPlan plan = PlanCopy(renderer, part_w, part_h, destination, angle, center, flip);
  // Copies without temporaries (culled, unscaled, or scaled wholly inside the
  // window) cost what they show already.
  if (plan.culled || plan.temporary_pixels <= max_temporary_pixels ||
      (!plan.rotated && !plan.through_temporary)) {
    ::SDL_RenderCopyEx(renderer, texture, part, &destination, angle, &center, flip);
    return;
  }
  SDL_ScaleMode scale_mode = SDL_ScaleModeNearest;
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetTextureScaleMode(texture, &scale_mode);
  SDL_GetTextureBlendMode(texture, &blend);
  const bool reproducible = IsPlain32Bit(format) && scale_mode == SDL_ScaleModeNearest &&
                            SDL_RenderIsClipEnabled(renderer) == SDL_FALSE &&
                            (!plan.rotated || (SDL_ISPIXELFORMAT_ALPHA(format) && blend == SDL_BLENDMODE_BLEND));
  const SDL_Surface* pixels = reproducible ? ImageTexturePixels(texture) : nullptr;
  const bool part_inside = part == nullptr || (part->x >= 0 && part->y >= 0 && part->w > 0 &&
                                               part->h > 0 && int64_t{part->x} + part->w <= w &&
                                               int64_t{part->y} + part->h <= h);
  if (pixels == nullptr || pixels->w != w || pixels->h != h || pixels->format->format != format ||
      !part_inside) {
    WarnNotDrawn(plan.temporary_pixels);
    return;
  }
  // A view of the part: the same rows, starting at its corner. The drawing
  // below reads only its size, pitch, pixels and format, and frees nothing.
  SDL_Surface source = *pixels;
  if (part != nullptr) {
    source.pixels = static_cast<Uint8*>(pixels->pixels) +
                    static_cast<size_t>(part->y) * pixels->pitch + static_cast<size_t>(part->x) * 4;
    source.w = part->w;
    source.h = part->h;
  }
  if (plan.rotated) {
    DrawRotated(renderer, texture, &source, plan, angle, flip);
  } else {
    DrawUnrotated(renderer, texture, format, &source, plan);
  }
}
