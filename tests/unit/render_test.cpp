/*
 * Tests the pure helpers behind drawing: placing an image rect from scene coordinates, culling
 * scene and UI rects, a stable sort by key, float-to-integer conversions, zoom checks and text
 * cache keys. MakeSceneView builds the view from zoom, output size and camera position.
 * ComputeSceneRect and IsSceneRectCulled both read that view, while the UI check takes screen
 * sizes directly. Each expected number below follows from the view centre, the pivot and the
 * margins.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render/draw_math.h"
#include "render/text_draw.h"

namespace {
// Places a 32 by 32 image at scale 1 with a centred pivot, so its left and top are its centre
// minus 16.
SceneRect Rect32At(const SceneView& view, float x, float y) {
  return ComputeSceneRect(view, x, y, 1.0f, 1.0f, 0.5f, 0.5f, 32.0f, 32.0f);
}
}  // namespace

TEST(RenderTransform, CenteredImageAtZoomOne) {
  SceneView view = MakeSceneView(1.0f, 640, 360, 0.0f, 0.0f);
  SceneRect rect = Rect32At(view, 0.0f, 0.0f);
  // At zoom 1 the view centre is (320, 180), so left = 320 - 16 = 304 and top = 180 - 16 = 164; x
  // = 1 gives 404, so one scene unit spans 100 pixels here.
  EXPECT_FLOAT_EQ(rect.left, 304.0f);
  EXPECT_FLOAT_EQ(rect.top, 164.0f);
  EXPECT_FLOAT_EQ(rect.width, 32.0f);
  EXPECT_FLOAT_EQ(rect.height, 32.0f);
  EXPECT_FLOAT_EQ(rect.pivot_x, 16.0f);
  EXPECT_FLOAT_EQ(rect.pivot_y, 16.0f);
  EXPECT_FLOAT_EQ(Rect32At(view, 1.0f, 0.0f).left, 404.0f);
}

TEST(RenderTransform, ZoomTwoHalvesTheSceneSpaceWindow) {
  SceneView view = MakeSceneView(2.0f, 640, 360, 0.0f, 0.0f);
  SceneRect rect = Rect32At(view, 0.0f, 0.0f);
  // Zoom 2 leaves a 320 by 180 window in scene space, centred at (160, 90): 160 - 16 = 144 and 90
  // - 16 = 74.
  EXPECT_FLOAT_EQ(rect.left, 144.0f);
  EXPECT_FLOAT_EQ(rect.top, 74.0f);
}

TEST(RenderTransform, CameraOffsetAndNegativeScaleKeepsSize) {
  // Camera at (1, 2): an image at (1, 2) is centred; scale -2 mirrors at double size.
  SceneView view = MakeSceneView(1.0f, 640, 360, 1.0f, 2.0f);
  SceneRect rect = ComputeSceneRect(view, 1.0f, 2.0f, -2.0f, 1.0f, 0.0f, 1.0f, 32.0f, 16.0f);
  // Width uses the size of the scale, 2 * 32 = 64; pivot (0, 1) gives pivot_x 0 and pivot_y 16, so
  // left = 320 - 0 and top = 180 - 16.
  EXPECT_FLOAT_EQ(rect.width, 64.0f);
  EXPECT_FLOAT_EQ(rect.height, 16.0f);
  EXPECT_FLOAT_EQ(rect.pivot_x, 0.0f);
  EXPECT_FLOAT_EQ(rect.pivot_y, 16.0f);
  EXPECT_FLOAT_EQ(rect.left, 320.0f);
  EXPECT_FLOAT_EQ(rect.top, 164.0f);
}

TEST(RenderCull, SceneMarginsAreTenScenePixels) {
  struct Case {
    float zoom, left, top, width, height;
    bool culled;
  };
  // A rect is culled only once it lies more than 10 scene pixels past an edge; half a pixel over a
  // margin flips the result, and the right and bottom edges are left + width and top + height.
  const Case cases[] = {
      {1, 650.0f, 0, 32, 32, false},   // left == W / z + 10
      {1, 650.5f, 0, 32, 32, true},
      {1, 0, 370.0f, 32, 32, false},   // top == H / z + 10
      {1, 0, 370.5f, 32, 32, true},
      {1, -42.0f, 0, 32, 32, false},   // right edge == -10
      {1, -42.5f, 0, 32, 32, true},
      {1, 0, -42.0f, 32, 32, false},
      {1, 0, -42.5f, 32, 32, true},
      {2, 330.0f, 0, 32, 32, false},   // zoom 2: W / z + 10 == 330
      {2, 330.5f, 0, 32, 32, true},
      {2, 0, 190.5f, 32, 32, true},
  };
  for (const Case& c : cases) {
    SceneView view = MakeSceneView(c.zoom, 640, 360, 0, 0);
    SceneRect rect;
    rect.left = c.left;
    rect.top = c.top;
    rect.width = c.width;
    rect.height = c.height;
    EXPECT_EQ(IsSceneRectCulled(view, rect), c.culled)
        << "zoom " << c.zoom << " left " << c.left << " top " << c.top;
  }
}

TEST(RenderCull, UIMarginIsOnePixel) {
  // Same rule in screen pixels with a margin of 1: x 641 stays and 642 goes, while -33 + 32 = -1
  // stays and -34 + 32 = -2 goes.
  EXPECT_FALSE(IsUIRectCulled(640, 360, 641, 0, 32, 32));
  EXPECT_TRUE(IsUIRectCulled(640, 360, 642, 0, 32, 32));
  EXPECT_FALSE(IsUIRectCulled(640, 360, 0, 361, 32, 32));
  EXPECT_TRUE(IsUIRectCulled(640, 360, 0, 362, 32, 32));
  EXPECT_FALSE(IsUIRectCulled(640, 360, -33, 0, 32, 32));
  EXPECT_TRUE(IsUIRectCulled(640, 360, -34, 0, 32, 32));
  EXPECT_TRUE(IsUIRectCulled(640, 360, 0, -34, 32, 32));
  // Extreme positions neither overflow nor draw.
  EXPECT_TRUE(IsUIRectCulled(640, 360, std::numeric_limits<int32_t>::max(), 0, 32, 32));
  EXPECT_TRUE(IsUIRectCulled(640, 360, std::numeric_limits<int32_t>::min(), 0, 32, 32));
}

TEST(RenderSort, StableAscendingBySortingOrder) {
  struct Item {
    int order;
    int call;
  };
  // Expected order groups keys -3, -1, 0, 5 and keeps call order inside each key: -1 holds calls 1
  // then 4, and 0 holds 0, 2, 5.
  std::vector<Item> items = {{0, 0}, {-1, 1}, {0, 2}, {5, 3}, {-1, 4}, {0, 5}, {-3, 6}};
  // The same scratch vector is reused by all three sorts below.
  std::vector<Item> scratch;
  StableSortInPlace(items, scratch, [](const Item& item) { return item.order; });
  std::vector<int> calls;
  for (const Item& item : items) calls.push_back(item.call);
  EXPECT_EQ(calls, (std::vector<int>{6, 1, 4, 0, 2, 5, 3}));

  // Sorted input and small sizes are left alone.
  std::vector<Item> sorted = {{0, 0}, {0, 1}, {2, 2}};
  StableSortInPlace(sorted, scratch, [](const Item& item) { return item.order; });
  EXPECT_EQ(sorted[1].call, 1);
  std::vector<Item> empty;
  StableSortInPlace(empty, scratch, [](const Item& item) { return item.order; });
  EXPECT_TRUE(empty.empty());
}

TEST(RenderSort, ManyItemsKeepCallOrderWithinEachKey) {
  struct Item {
    int order;
    int call;
  };
  std::vector<Item> items;
  // (i * 7) % 5 - 2 spreads keys over -2 to 2 in a repeating order (i = 0..4 gives -2, 0, 2, -1,
  // 1), so every key gets 200 items interleaved with the others.
  for (int i = 0; i < 1000; ++i) items.push_back({(i * 7) % 5 - 2, i});
  std::vector<Item> scratch;
  StableSortInPlace(items, scratch, [](const Item& item) { return item.order; });
  for (size_t i = 1; i < items.size(); ++i) {
    ASSERT_TRUE(items[i - 1].order < items[i].order ||
                (items[i - 1].order == items[i].order && items[i - 1].call < items[i].call))
        << "at " << i;
  }
}

TEST(RenderNumbers, TruncationAndLowEightBits) {
  // Conversion truncates toward zero, maps NaN to 0 and saturates at the int32 limits.
  EXPECT_EQ(TruncateToInt32(45.9f), 45);
  EXPECT_EQ(TruncateToInt32(-3.2f), -3);
  EXPECT_EQ(TruncateToInt32(10.9f), 10);
  EXPECT_EQ(TruncateToInt32(std::nanf("")), 0);
  EXPECT_EQ(TruncateToInt32(1e20f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(TruncateToInt32(-1e20f), std::numeric_limits<int32_t>::min());
  // Low8 keeps the truncated value modulo 256: 300 - 256 = 44, and -1 wraps to 255.
  EXPECT_EQ(TruncateToLow8(300.0f), 44);
  EXPECT_EQ(TruncateToLow8(256.0f), 0);
  EXPECT_EQ(TruncateToLow8(-1.0f), 255);
  EXPECT_EQ(TruncateToLow8(255.9f), 255);
}

TEST(RenderZoom, OnlyPositiveFiniteZoomIsUsable) {
  EXPECT_TRUE(IsUsableZoom(1.0f));
  EXPECT_TRUE(IsUsableZoom(0.25f));
  EXPECT_FALSE(IsUsableZoom(0.0f));
  EXPECT_FALSE(IsUsableZoom(-1.0f));
  EXPECT_FALSE(IsUsableZoom(std::nanf("")));
  EXPECT_FALSE(IsUsableZoom(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(IsUsableZoom(std::numeric_limits<float>::denorm_min()));  // 1 / z overflows
}

// Each distinct text, font key and colour has its own key, however the parts
// hold the separators.
TEST(RenderText, TextKeysOfDistinctDrawsDiffer) {
  struct Draw {
    const char* content;
    const char* font_key;
    SDL_Color color;
  };
  const SDL_Color black{0, 0, 0, 255};
  const Draw draws[] = {
      {"x", "my_font_16", black},          {"x_my", "font_16", black},
      {"x_my_font_16", "f_1", black},      {"x", "my_font_16", SDL_Color{0, 0, 0, 25}},
      {"x_my_font_16_0_0_0_255", "f_1", black}, {"", "x_my_font_16", black},
      {"1:x", "f_1", black},               {"x", "f_1", black},
  };
  // Starting from a longer leftover string checks that each build replaces the whole content,
  // since the key built into an empty string below must match one already in the set.
  std::string key = "left over from an earlier request that was longer";
  std::set<std::string> keys;
  for (const Draw& draw : draws) {
    BuildTextKey(key, draw.content, draw.font_key, draw.color);
    EXPECT_TRUE(keys.insert(key).second) << draw.content << " in " << draw.font_key;
  }
  std::string again;
  BuildTextKey(again, "x", "my_font_16", black);
  EXPECT_EQ(keys.count(again), 1u);
}
