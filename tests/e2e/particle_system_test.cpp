#include <gtest/gtest.h>

#include "game_run.h"

// Systems update before the probe (lower actor ids), so the probe reads each
// count after that frame's update: the default system emits one particle per
// update and frees the oldest from its 301st update on, holding 300.
TEST(ParticleSystem, CountsClampsAndLuaProperties) {
  GameRun run = RunGame("particle_counts");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "image __particle_system_default_image\n"
            "clamped 1 1 1\n"
            "colors 44 300\n"
            "free [] 0 ParticleSystem ???\n"
            "free burst 1\n"
            "fraction accepted false\n"
            "set 2 255\n"
            "foo accepted false nil\n"
            "every3 0 1\n"
            "clamped count 1\n"
            "default 0 1\n"
            "every3 1 1\n"
            "clamped count 1\n"
            "default 1 2\n"
            "every3 2 1\n"
            "clamped count 1\n"
            "every3 3 2\n"
            "every3 4 2\n"
            "every3 5 2\n"
            "every3 6 3\n"
            "default 298 299\n"
            "default 299 300\n"
            "default 300 300\n"
            "default 301 300\n"
            "default 450 300\n");
}
