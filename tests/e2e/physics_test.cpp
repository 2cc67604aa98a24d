#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game_run.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The order of two different contacts within one step is the physics library's;
// where that order does not matter the lines are compared as a sorted set.
std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Runs whose check is their whole standard output.
class PhysicsRun : public testing::TestWithParam<OutputCase> {};

TEST_P(PhysicsRun, PrintsExactly) { ExpectOutput(GetParam()); }

const OutputCase kPhysicsRunCases[] = {
    {"BodiesFallMoveOrStayByBodyType", "physics_bodies",
     "Early before start 3.0 4.0 rotation 0.0\n"
     "Early foo nil\n"
     "Early assign foo false resources/component_types/EarlyProbe.lua:10: No writable member 'foo'\n"
     // The physics library cannot give a flat box a mass: refused, no body.
     "\033[31mFlat : Rigidbody cannot build its collider: a box of width 0 and height 1 "
     "with density 1 has no usable mass\033[0m\n"
     "Faller y 0.0\n"
     "Faller frame 1 grows true\n"
     "Faller frame 2 grows true\n"
     "Early after start 3.0 4.0\n"
     "Dynamic moved true rose true\n"
     "Kinematic moved true rose false\n"
     "static moved false rose false\n"
     "Static moved false rose false\n"
     "Empty moved false rose false\n"
     "Banana moved false rose false\n"
     "Flat moved false rose false\n"
     "Faller frame 3 grows true\n"
     "Faller property y 0.0\n"},
    {"RotationAndDirectionsReadBack", "physics_turn",
     "start rotation 90.000 up 1.000 0.000 right 0.000 1.000\n"
     "up zero rotation 180.000 up 0.000 1.000 right -1.000 0.000\n"
     "right zero rotation 90.000 up 1.000 0.000 right 0.000 1.000\n"
     "right down rotation 90.000 up 1.000 0.000 right 0.000 1.000\n"
     "up up rotation 0.000 up 0.000 -1.000 right 1.000 0.000\n"
     "turned 540 rotation 540.000 up 0.000 1.000 right -1.000 0.000\n"
     "static angular velocity 0.000\n"
     "property rotation 90.0\n"},
    {"RaycastsFindCollidersAndTriggersNearestFirst", "physics_raycast",
     "all to 9 count 3\n"
     "  1 B1 point 1.500 0.000 normal -1.000 0.000 trigger false\n"
     "  2 B2 point 3.500 0.000 normal -1.000 0.000 trigger false\n"
     "  3 B3 point 5.500 0.000 normal -1.000 0.000 trigger false\n"
     "nearest B1\n"
     "all to 12 count 4\n"
     "  1 B1 point 1.500 0.000 normal -1.000 0.000 trigger false\n"
     "  2 B2 point 3.500 0.000 normal -1.000 0.000 trigger false\n"
     "  3 B3 point 5.500 0.000 normal -1.000 0.000 trigger false\n"
     "  4 Sensor point 9.500 0.000 normal -1.000 0.000 trigger true\n"
     "length 5 direction, distance 2 count 1\n"
     "  1 B1 point 1.500 0.000 normal -1.000 0.000 trigger false\n"
     "distance 0 nil 0\n"
     "distance -1 nil 0\n"
     "zero direction nil 0\n"
     "from inside B2 count 1\n"
     "  1 B3 point 5.500 0.000 normal -1.000 0.000 trigger false\n"
     "nil origin bad argument #1 to '?' (nil passed to reference)\n"},
    {"NoRigidbodyMeansNoWorldAndNoHits", "physics_none",
     "frame 0 hit nil all 0\nframe 1 hit nil all 0\n"},
    {"PlaceholderBodyFallsThroughEverythingUnseen", "physics_placeholder",
     "Ghost below floor true\nGhost hit by rays 0\n"},
    // Bodies that the dying actors' own OnDestroy never reaches (a component started
    // by hand before its start pass, a script-made Rigidbody naming the actor) go
    // with the actor, before any contact could hand the freed actor to a script.
    {"BodiesNamingAFreedActorGoWithIt", "physics_orphan",
     "early body left false\nfree body left false\nrays 1\n"},
    // A script may keep a CollisionInfo or HitResult after the actor it names has
    // gone; reading that actor then gives nil, never the freed object.
    {"KeptRecordsOutlivingTheirActorReadNil", "physics_kept_records",
     "before Doomed\nhit Doomed\nafter nil nil\n"},
    // A bullet made and given its velocity in frame 1 has its body from frame 2
    // on, with that velocity: 6 units a second move it 0.1 a step.
    {"VelocitySetBeforeTheBodyExistsMovesItFromTheNextFrame", "physics_bullet",
     "shot velocity 6.0 0.0\n2 bullet x 0.000\n3 bullet x 0.100\n4 bullet x 0.200\n"},
    // Sixteen layer names at most: the 17th ends the game.
    {"SeventeenthCollisionLayerEndsTheGame", "physics_layer_limit",
     "built 1\nbuilt 2\nbuilt 3\nbuilt 4\nbuilt 5\nbuilt 6\nbuilt 7\nbuilt 8\nbuilt 9\n"
     "built 10\nbuilt 11\nbuilt 12\nbuilt 13\nbuilt 14\nbuilt 15\nbuilt 16\n"
     "error: too many collision layers: a game has at most 16, and \"layer17\" would be the "
     "17th\n"},
};

INSTANTIATE_TEST_SUITE_P(Games, PhysicsRun, testing::ValuesIn(kPhysicsRunCases), ByWhat());

TEST(Physics, OverlappingBodiesGetOneEnterOfEachKindAndExitsWithoutGeometry) {
  GameRun run = RunGame("physics_contacts");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string sentinel = " point=-999.0,-999.0 normal=-999.0,-999.0 rv_nonzero=true";
  std::vector<std::string> expected = {
      "Wall CollisionEnter other=Mover frame=0 point_given=true rv_nonzero=true",
      "Mover CollisionEnter other=Wall frame=0 point_given=true rv_nonzero=true",
      "CollisionEnter same_as_other_side=true",
      "Wall TriggerEnter other=Mover frame=0" + sentinel,
      "Mover TriggerEnter other=Wall frame=0" + sentinel,
      "TriggerEnter same_as_other_side=true",
      "Wall CollisionExit other=Mover" + sentinel,
      "Mover CollisionExit other=Wall" + sentinel,
      "CollisionExit same_as_other_side=true",
      "Wall TriggerExit other=Mover" + sentinel,
      "Mover TriggerExit other=Wall" + sentinel,
      "TriggerExit same_as_other_side=true",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedLines(run.out), expected) << run.out;

  // Within one contact the first fixture's actor is called first, so the two
  // sides of every enter and exit are adjacent lines.
  std::vector<std::string> lines = Lines(run.out);
  for (size_t i = 0; i + 2 < lines.size(); i += 3) {
    const std::string event = lines[i + 2].substr(0, lines[i + 2].find(' '));
    EXPECT_NE(lines[i].find(" " + event + " "), std::string::npos) << run.out;
    EXPECT_NE(lines[i + 1].find(" " + event + " "), std::string::npos) << run.out;
  }
}




// Red and Blue, on layers that leave each other out, pass through each other;
// each still hits the wall on its own list.
TEST(Physics, BodiesOnLayersThatExcludeEachOtherPassThroughButHitTheirWalls) {
  GameRun run = RunGame("physics_layers");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty()) << run.out;
  EXPECT_EQ(lines[0], "Red passed Blue");
  std::vector<std::string> expected = {
      "Red collides with RightWall", "RightWall collides with Red",
      "Blue collides with LeftWall", "LeftWall collides with Blue",
      "Red passed Blue",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedLines(run.out), expected) << run.out;
}

TEST(Physics, ChangesInsideCallbacksWaitForTheStepAndDestroyedActorsLetGo) {
  GameRun run = RunGame("physics_locked");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> expected = {
      // Frame 0 step: the Jumper's moves are queued, not refused.
      "Wall CollisionEnter other=Jumper",
      "Jumper CollisionEnter other=Wall",
      "Jumper during callback at 0.900 0.000",
      "extra has body during callback false",
      "Wall TriggerEnter other=Jumper",
      "Jumper TriggerEnter other=Wall",
      "Doomed CollisionEnter other=Keeper",
      "Keeper CollisionEnter other=Doomed",
      "Doomed TriggerEnter other=Keeper",
      "Keeper TriggerEnter other=Doomed",
      "Quitter CollisionEnter other=Pusher",
      "Pusher CollisionEnter other=Quitter",
      "Quitter has body during callback false",
      "Quitter TriggerEnter other=Pusher",
      "Pusher TriggerEnter other=Quitter",
      // Right after the frame 0 step: the queued destruction ends both contacts.
      "Quitter CollisionExit other=Pusher",
      "Pusher CollisionExit other=Quitter",
      "Quitter TriggerExit other=Pusher",
      "Pusher TriggerExit other=Quitter",
      // Frame 1: applied after the step.
      "Jumper frame 1 at 10.000 10.000 rotation 45.000",
      "extra has body true",
      // The destroyed actor gets no exits; the other side does.
      "Keeper CollisionExit other=Doomed",
      "Keeper TriggerExit other=Doomed",
      // Frame 1 step: the Jumper is far away now.
      "Wall CollisionExit other=Jumper",
      "Jumper CollisionExit other=Wall",
      "Wall TriggerExit other=Jumper",
      "Jumper TriggerExit other=Wall",
  };
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedLines(run.out), expected) << run.out;
  // Order across frames: the queued move shows in frame 1, before the exits it causes.
  std::vector<std::string> lines = Lines(run.out);
  auto at = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
  };
  EXPECT_LT(at("extra has body during callback false"), at("Jumper frame 1 at 10.000 10.000 rotation 45.000"));
  EXPECT_LT(at("Quitter has body during callback false"), at("Quitter TriggerExit other=Pusher"));
  EXPECT_LT(at("Quitter TriggerExit other=Pusher"), at("Jumper frame 1 at 10.000 10.000 rotation 45.000"));
  EXPECT_LT(at("Pusher CollisionExit other=Quitter"), at("Jumper frame 1 at 10.000 10.000 rotation 45.000"));
  EXPECT_LT(at("Jumper frame 1 at 10.000 10.000 rotation 45.000"), at("Keeper CollisionExit other=Doomed"));
  EXPECT_LT(at("Keeper CollisionExit other=Doomed"), at("Wall CollisionExit other=Jumper"));
}

}  // namespace
