#include <gtest/gtest.h>

#include "base/renderer.h"
#include "render/camera.h"

namespace {
// A 640 x 360 window; the camera is put back after each test.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { SetOutputSize(640, 360); }
  void TearDown() override {
    ResetCamera();
    SetOutputSize(0, 0);
  }
};

struct ConversionCase {
  float camera_x, camera_y, zoom;
  float world_x, world_y;    // world units
  float screen_x, screen_y;  // window pixels: world offset * 100 * zoom + window centre
};

// Exact both ways for values that are exact in binary.
TEST_F(CameraTest, WorldAndScreenAreExactInverses) {
  const ConversionCase cases[] = {
      {0, 0, 1, 0, 0, 320, 180},
      {0, 0, 1, 1, 0, 420, 180},
      {1, 0, 2, 1.5f, -0.5f, 420, 80},
      {-2.25f, 4, 4, 0, 0, 1220, -1420},
      {3, -1, 0.5f, 1, 1, 220, 280},
  };
  for (const ConversionCase& c : cases) {
    Camera::SetPosition(c.camera_x, c.camera_y);
    Camera::SetZoom(c.zoom);
    const glm::vec2 screen = Camera::WorldToScreen(c.world_x, c.world_y);
    EXPECT_EQ(screen.x, c.screen_x) << "zoom " << c.zoom;
    EXPECT_EQ(screen.y, c.screen_y) << "zoom " << c.zoom;
    const glm::vec2 world = Camera::ScreenToWorld(c.screen_x, c.screen_y);
    EXPECT_EQ(world.x, c.world_x) << "zoom " << c.zoom;
    EXPECT_EQ(world.y, c.world_y) << "zoom " << c.zoom;
  }
}

// Any pixel comes back within single precision, whatever the zoom.
TEST_F(CameraTest, RoundTripKeepsThePixel) {
  for (float zoom : {0.3f, 0.75f, 1.0f, 1.7f, 9.0f}) {
    Camera::SetPosition(12.34f, -5.6f);
    Camera::SetZoom(zoom);
    for (float pixel : {-1000.0f, -1.0f, 0.0f, 123.0f, 319.5f, 639.0f, 5000.0f}) {
      const glm::vec2 world = Camera::ScreenToWorld(pixel, pixel);
      const glm::vec2 back = Camera::WorldToScreen(world.x, world.y);
      EXPECT_NEAR(back.x, pixel, 1e-3) << "zoom " << zoom;
      EXPECT_NEAR(back.y, pixel, 1e-3) << "zoom " << zoom;
    }
  }
}

// A zoom the scene pass cannot use converts as zoom 1, never as a division by zero.
TEST_F(CameraTest, UnusableZoomConvertsAsOne) {
  for (float zoom : {0.0f, -2.0f}) {
    Camera::SetZoom(zoom);
    const glm::vec2 screen = Camera::WorldToScreen(1, 1);
    EXPECT_EQ(screen.x, 420);
    EXPECT_EQ(screen.y, 280);
    const glm::vec2 world = Camera::ScreenToWorld(420, 280);
    EXPECT_EQ(world.x, 1);
    EXPECT_EQ(world.y, 1);
  }
}
}  // namespace
