#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include <lua.hpp>

#include "allocation_counter.h"
#include "render/draw_queues.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {

using ::testing::EndsWith;

// A bare Lua state with only the Image namespace; the queues are emptied
// around each test.
class ImageApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    L = luaL_newstate();
    luaL_openlibs(L);
    luab::EnableExceptions(L);
    RegisterImageApi(L);
    ClearImageQueues();
  }
  void TearDown() override {
    ClearImageQueues();
    lua_close(L);
  }

  // Runs `code`; returns "" or "error: " + message.
  std::string Run(const std::string& code) {
    if (luaL_loadstring(L, code.c_str()) != LUA_OK || lua_pcall(L, 0, 0, 0) != LUA_OK) {
      std::string message = "error: " + luab::ErrorText(L, -1);
      lua_pop(L, 1);
      return message;
    }
    return "";
  }

  lua_State* L = nullptr;
};

const char kLongName[] = "a_name_longer_than_any_short_string_buffer";

TEST_F(ImageApiTest, SceneRequestsKeepNamesAndTruncateWhatIsStoredAsIntegers) {
  ASSERT_EQ(Run(std::string("Image.DrawEx('") + kLongName +
                "', 1.5, -2, 45.9, -1, 2, 0.25, 0.75, 300, -1, 255.9, 0, -1.5)"
                " Image.Draw(7, 3, 4) Image.Draw(nil, 0, 0)"),
            "");
  ASSERT_EQ(QueuedSceneImages().size(), 3u);
  const ImageDrawRequest& ex = QueuedSceneImages()[0];
  EXPECT_EQ(ex.image_name, kLongName);
  EXPECT_FLOAT_EQ(ex.x, 1.5f);
  EXPECT_FLOAT_EQ(ex.y, -2.0f);
  EXPECT_EQ(ex.rotation_degrees, 45);
  EXPECT_FLOAT_EQ(ex.scale_x, -1.0f);
  EXPECT_FLOAT_EQ(ex.scale_y, 2.0f);
  EXPECT_FLOAT_EQ(ex.pivot_x, 0.25f);
  EXPECT_FLOAT_EQ(ex.pivot_y, 0.75f);
  EXPECT_EQ(ex.r, 44);  // 300 keeps its low 8 bits
  EXPECT_EQ(ex.g, 255);  // -1 likewise
  EXPECT_EQ(ex.b, 255);
  EXPECT_EQ(ex.a, 0);
  EXPECT_EQ(ex.sorting_order, -1);
  // A number names the image by its Lua text; nil names the empty string.
  EXPECT_EQ(QueuedSceneImages()[1].image_name, "7");
  EXPECT_EQ(QueuedSceneImages()[1].rotation_degrees, 0);
  EXPECT_FLOAT_EQ(QueuedSceneImages()[1].pivot_x, 0.5f);
  EXPECT_EQ(QueuedSceneImages()[1].a, 255);
  EXPECT_EQ(QueuedSceneImages()[2].image_name, "");
}

TEST_F(ImageApiTest, UIAndPixelRequestsTruncateEveryNumber) {
  ASSERT_EQ(Run("Image.DrawUI('ui', 10.9, 20.2)"
                " Image.DrawUIEx('ui', -3.7, 4, 256, 300, -1, 128.5, 7.9)"
                " Image.DrawPixel(1.9, -1.9, 300, 2, 3, 255.5)"),
            "");
  ASSERT_EQ(QueuedUIImages().size(), 2u);
  EXPECT_EQ(QueuedUIImages()[0].x, 10);
  EXPECT_EQ(QueuedUIImages()[0].y, 20);
  EXPECT_EQ(QueuedUIImages()[0].r, 255);
  EXPECT_EQ(QueuedUIImages()[0].sorting_order, 0);
  const UIImageDrawRequest& ex = QueuedUIImages()[1];
  EXPECT_EQ(ex.x, -3);
  EXPECT_EQ(ex.y, 4);
  // UI colours keep the whole integer; the pass uses their low 8 bits.
  EXPECT_EQ(ex.r, 256);
  EXPECT_EQ(ex.g, 300);
  EXPECT_EQ(ex.b, -1);
  EXPECT_EQ(ex.a, 128);
  EXPECT_EQ(ex.sorting_order, 7);
  ASSERT_EQ(QueuedPixels().size(), 1u);
  EXPECT_EQ(QueuedPixels()[0].x, 1);
  EXPECT_EQ(QueuedPixels()[0].y, -1);
  EXPECT_EQ(QueuedPixels()[0].r, 300);
  EXPECT_EQ(QueuedPixels()[0].a, 255);
}

TEST_F(ImageApiTest, FirstBadNumberIsTheOneReportedAndNothingIsQueued) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      {"Image.Draw('a', 1)", "bad argument #3 to 'Draw' (number expected, got no value)"},
      {"Image.DrawUI('a', {}, nil)", "bad argument #2 to 'DrawUI' (number expected, got table)"},
      {"Image.DrawUIEx('a', 0, 0, 0, 'x', 0, 0, nil)",
       "bad argument #5 to 'DrawUIEx' (number expected, got string)"},
      {"Image.DrawEx('a', 0, 0, 0, 1, 1, 0.5, 0.5, 255, 255, 255, true, nil)",
       "bad argument #12 to 'DrawEx' (number expected, got boolean)"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(Run(c.code), EndsWith(c.error)) << c.code;
  }
  EXPECT_TRUE(QueuedSceneImages().empty());
  EXPECT_TRUE(QueuedUIImages().empty());
}

// A name too long to sit inside the request reuses the room the previous
// frame's request left, so later frames allocate nothing.
TEST_F(ImageApiTest, LongNameAllocatesNothingAfterTheFirstFrame) {
  const std::string draw = std::string("Image.Draw('") + kLongName + "', 0, 0)";
  ASSERT_EQ(luaL_loadstring(L, draw.c_str()), LUA_OK);  // stack: chunk
  const int chunk = luaL_ref(L, LUA_REGISTRYINDEX);     // stack: empty
  auto frame = [&] {
    lua_rawgeti(L, LUA_REGISTRYINDEX, chunk);  // stack: chunk
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK);  // stack: empty
    ASSERT_EQ(QueuedSceneImages().size(), 1u);
    EXPECT_EQ(QueuedSceneImages()[0].image_name, kLongName);
    ClearImageQueues();  // what the passes do at their end
  };
  frame();
  const int64_t before = HeapAllocations();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(HeapAllocations() - before, 0);
}

}  // namespace
