#include <gtest/gtest.h>

#include <string>

#include "game_run.h"

namespace {
std::string Red(const std::string& actor, const std::string& text) {
  return "\033[31m" + actor + " : " + text + "\033[0m\n";
}
}  // namespace

// Runs whose check is their whole standard output.
class ActorRun : public testing::TestWithParam<OutputCase> {};

TEST_P(ActorRun, PrintsExactly) { ExpectOutput(GetParam()); }

const OutputCase kActorRunCases[] = {
    // P (id 0, survives the change to "second") adds, finds and removes components;
    // Q (id 1) is purged at the change; R (id 2) comes with "second".
    {"AddAndRemoveComponents", "scripting_components",
     // frame 0: r0 on P waits for P's next start pass; Q's start pass is
     // still to come, so r1 starts and updates this frame
     "r0 r1\ntrue\nnil 0\n"
     "Q tag start r1\n"
     "adder update 0\nQ tag update r1\n"
     // the change to "second" purges Q
     "Q tag destroy r1\n"
     // frame 1: r0 starts; removed during the update pass it gets no
     // OnUpdate, and OnDestroy at P's late-update pass; r3, added and
     // removed before its start, gets nothing; r2 on R waits a frame
     "P tag start r0\nR tag start a\n"
     "adder update 1\nr2 true\nnil false\nR tag update a\n"
     "P tag destroy r0\n"
     // frame 2: R's r2 starts; P removing R's a only disables it
     "R tag start r2\n"
     "adder update 2\ntrue\nR tag update r2\n"
     // frame 3: P still has its own a; quit, R still holds both
     "adder update 3\n"
     "R tag destroy a\nR tag destroy r2\n",
     {.timeout_seconds = 20}},
    // Ids: template Ghost 0, K 1, Victim 2, Starter 3; K's instances 4 and 5.
    {"DestroyAndInstantiate", "scripting_destroy",
     // frame 0, start pass: Starter destroys itself in its first OnStart
     "Victim start 1\nVictim start 3\n"
     "Starter start 1\n"
     // update pass: the first ghost is destroyed at once and never runs;
     // Victim destroys itself in its component 2, so 3 gets no update
     "spawned 5 true\n"
     "Victim update 1\nfound nil\n"
     // late-update pass: only K
     "K late 0\n"
     // removal step, in destruction order; Starter's 2 never started but
     // had its start pass sorting
     "Starter destroy 1\nStarter destroy 2\n"
     "Victim destroy 1\nVictim destroy 3\n"
     // frame 1: the ghost starts; K's global still names Victim
     "Ghost start 1\n" +
     Red("K", "resources/component_types/Stale.lua:5: Actor no longer exists") + "Ghost update 1\n" +
     "K late 1\n"
     // quit: the ghost goes away
     "Ghost destroy 1\n"},
    {"OnDestroyAtQuitInIdOrder", "scripting_quit",
     "One start\nTwo start\nThree start\n"
     "One destroy\nTwo destroy\nThree destroy\n"},
    {"OnDestroyAtReplayQuit", "scripting_quit",
     "One start\nTwo start\nThree start\n"
     "One destroy\nTwo destroy\nThree destroy\n",
     {.replay = "1;256\n",
      .files = {{"resources/game.config", R"({"initial_scene": "plain"})"}},
      .timeout_seconds = 20},
     2},
};

INSTANTIATE_TEST_SUITE_P(Games, ActorRun, testing::ValuesIn(kActorRunCases), ByWhat());
