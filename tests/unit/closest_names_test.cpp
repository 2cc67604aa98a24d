#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/closest_names.h"

namespace {
const std::vector<std::string> kKeys = {"space", "escape", "enter", "return", "lshift",
                                        "rshift", "a",      "s",     "up",     "down"};

struct ClosestCase {
  const char* wanted;
  std::vector<std::string> expected;
};

class ClosestNamesTest : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestNamesTest, PicksTheNearestNames) {
  EXPECT_EQ(ClosestNames(GetParam().wanted, kKeys), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosestNamesTest,
    testing::Values(
        // Differs only by case: offered alone.
        ClosestCase{"Space", {"space"}},
        ClosestCase{"ESCAPE", {"escape"}},
        // One edit; "lshift" and "rshift" tie at 1 and come in byte order.
        ClosestCase{"spce", {"space"}},
        ClosestCase{"shift", {"lshift", "rshift"}},
        // A prefix of 3 or more bytes counts however many edits it takes.
        ClosestCase{"esc", {"escape"}},
        // Case and one edit together.
        ClosestCase{"Dwn", {"down"}},
        // Within max(1, a third of the longer name) edits: "s" is 2 from "esc", 1 from "sp".
        ClosestCase{"xylophone", {}},
        ClosestCase{"sp", {"s", "up"}},
        ClosestCase{"", {}}));

TEST(ClosestNames, DistanceIgnoresCase) {
  EXPECT_EQ(NameDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(NameDistance("Ball", "ball"), 0u);
  EXPECT_EQ(NameDistance("", "abc"), 3u);
  EXPECT_EQ(NameDistance("Bal", "Ball"), 1u);
}

TEST(ClosestNames, SameNameInOtherCaseComesAlone) {
  // "1", "f10" and "f2" are one edit from "F1", but "f1" differs only in case.
  EXPECT_EQ(ClosestNames("F1", {"1", "f10", "f2", "f1"}), (std::vector<std::string>{"f1"}));
  EXPECT_EQ(ClosestNames("F3", {"1", "f10", "f2", "f1"}),
            (std::vector<std::string>{"f1", "f2"}));
}

TEST(ClosestNames, KeepsAtMostTheLimit) {
  const std::vector<std::string> names = {"ab", "ac", "ad", "ae"};
  EXPECT_EQ(ClosestNames("aa", names, 2), (std::vector<std::string>{"ab", "ac"}));
}

TEST(ClosestNames, NeverComparesHugeNames) {
  EXPECT_TRUE(ClosestNames(std::string(100000, 'a'), {std::string(100000, 'a') + "b"}).empty());
}

TEST(ClosestNames, NoteSaysWhatExists) {
  EXPECT_EQ(MissingNameNote("image", "heros", {"Hero", "heroes", "tree"}),
            "no image is named \"heros\"; did you mean \"Hero\" or \"heroes\"?");
  // "Wall" is 2 edits away, beyond the bound of 1 for four letters.
  EXPECT_EQ(MissingNameNote("template", "Bal", {"Wall", "Ball", "Bat"}),
            "no template is named \"Bal\"; did you mean \"Ball\" or \"Bat\"?");
  EXPECT_EQ(MissingNameNote("key", "a1", {"a", "b1", "c1", "d1"}),
            "no key is named \"a1\"; did you mean \"a\", \"b1\" or \"c1\"?");
  EXPECT_EQ(MissingNameNote("font", "Arial", {"DejaVuSans"}),
            "no font is named \"Arial\"; the existing ones are \"DejaVuSans\"");
  EXPECT_EQ(MissingNameNote("audio clip", "beep", {}),
            "no audio clip is named \"beep\"; there is none");
  std::vector<std::string> many;
  for (char c = 'a'; c <= 'l'; ++c) many.push_back(std::string(6, c));
  EXPECT_EQ(MissingNameNote("scene", "zz", many),
            "no scene is named \"zz\"; the existing ones are \"aaaaaa\", \"bbbbbb\", \"cccccc\", "
            "\"dddddd\", \"eeeeee\", \"ffffff\", \"gggggg\", \"hhhhhh\", \"iiiiii\", \"jjjjjj\" "
            "and 2 more");
}
}  // namespace
