#include <gtest/gtest.h>

#include "game_run.h"

// Two template files take ids 0 and 1; the scene's actors are 2, 3 and 4.
TEST(Template, IdsInheritanceAndOverrides) {
  GameRun run = RunGame("scripting_templates");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "ids 2 3 4\n"
            // instance -> template component -> type; writes stay on the instance
            "speed 7 1 1\n"
            "label template scene\n"
            "extra late late\n"
            // h2's entry for s named another type: only its members were applied
            "h2 s s Other nil\n"
            "h2 stats 2 t\n"
            "made hero 5 1 template\n"
            // override conversions
            "i integer 5\n"
            "f float 5.0\n"
            "p 0.10000000149011612\n"
            "n integer 0\n"
            "speed 1 nil\n"
            "min integer -2147483648\n"
            "huge 1.0000000000000001e+300 3.4028234999999999e+38 3.4028234663852886e+38\n"
            "s text true false\n");
}
