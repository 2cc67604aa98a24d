#include <gtest/gtest.h>

#include "game_run.h"

// Frame 0: every OnStart subscribes; the publish of frame 0 reaches nobody.
// The apply step then adds, in order, Late, Toggler x2, Double x2, the three
// "fragile" subscribers and Ghost, and removes both Toggler pairs (added first,
// removed after, whatever order the calls came in). Double unsubscribes once in
// frame 2, which leaves one of its two pairs from frame 3 on. Ghost destroys its
// actor in frame 1; its OnDestroy publishes, which still reaches it, and then
// its subscription ends with it. In frame 2 the second "fragile"
// subscriber fails: the third is not called and the publisher's OnUpdate ends
// with the subscriber's message.
TEST(EventBus, SubscriptionTimingOrderAndFailures) {
  GameRun run = RunGame("event_bus");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "publish 0\n"
            "publish 1\n"
            "late got 1\n"
            "double got 1\n"
            "double got 1\n"
            "ghost got 1\n"
            "late got gone\n"
            "double got gone\n"
            "double got gone\n"
            "ghost got gone\n"
            "publish 2\n"
            "late got 2\n"
            "double got 2\n"
            "double got 2\n"
            "fragile one got 2\n"
            "\033[31mPublisher : resources/component_types/Bad.lua:6: bad subscriber\033[0m\n"
            "publish 3\n"
            "late got 3\n"
            "double got 3\n");
}
