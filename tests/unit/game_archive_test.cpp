// Game archives are checked as a whole: each kind of hostile archive is refused
// with its reason, and a plain one passes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/game_archive.h"
#include "../archive_fixtures.h"

namespace fs = std::filesystem;

namespace {
using namespace archive_fixtures;

// The small plain game every test here zips, as is or altered.
const std::vector<Entry>& kGame = SmallGame();

// XOR with 0x55 always changes the byte, so the copy is sure to differ at that offset; the offset
// must be inside the string.
std::string Flipped(std::string bytes, size_t at) {
  bytes[at] = static_cast<char>(bytes[at] ^ 0x55);
  return bytes;
}
}  // namespace

TEST(GameArchive, APlainArchivePasses) {
  EXPECT_EQ(CheckGameArchiveBytes(Zip(kGame).data(), Zip(kGame).size()), "");
  // Folder entries with mode S_IFDIR pass too, even listed after the files and the parent after
  // the child.
  std::vector<Entry> with_folders = kGame;
  with_folders.push_back({"resources/images/", "", S_IFDIR | 0755});
  with_folders.push_back({"resources/", "", S_IFDIR | 0755});
  const std::string bytes = Zip(with_folders);
  EXPECT_EQ(CheckGameArchiveBytes(bytes.data(), bytes.size()), "");
}

TEST(GameArchive, HostileArchivesAreRefusedWithTheirReason) {
  const std::string game = Zip(kGame);
  // 200000 equal bytes deflate to very little. The damaged-data case can therefore hit the
  // compressed stream at offset 60, and the declared size of 1000 is far below the real one.
  std::string big_text(200000, 'x');
  const std::string compressed_text = Zip({{"resources/text.txt", big_text}});
  struct Case {
    const char* what;
    std::string bytes;
    std::string problem;
  };
  // "entry bound" declares 300 MB for one file, past the 256 MB limit for each entry. In "total
  // bound" each of the five files is under that limit at 250 MB, but together they make 1250 MB,
  // past 1024 MB. "appended to a script" shows the archive must begin at the first byte given.
  const std::vector<Case> cases = {
      {"climbs out", Zip({{"resources/../../etc/passwd", "x"}}),
       "the entry name 'resources/../../etc/passwd' has an empty, '.' or '..' part"},
      {"outside resources", Zip({{"../resources/x", "x"}}), "the entry '../resources/x' is outside resources/"},
      {"absolute", Zip({{"/resources/x", "x"}}), "the entry name '/resources/x' is an absolute path"},
      {"backslash", Zip({{"resources\\..\\x", "x"}}),
       "the entry name 'resources\\..\\x' holds a NUL byte or a backslash"},
      {"empty part", Zip({{"resources//x", "x"}}), "the entry name 'resources//x' has an empty, '.' or '..' part"},
      {"symbolic link", Zip({{"resources/link", "/etc/passwd", S_IFLNK | 0777}}),
       "'resources/link' is a symbolic link"},
      {"device", Zip({{"resources/dev", "", S_IFCHR | 0644}}), "'resources/dev' is not a regular file"},
      {"duplicate", Renamed(Zip({{"resources/a", "1"}, {"resources/b", "2"}}), "resources/b", "resources/a"),
       "two entries have the same name"},
      {"a folder named like a file", Zip({{"resources/a", "1"}, {"resources/a/", "", S_IFDIR | 0755}}),
       "the name 'resources/a' is used twice"},
      {"file and folder", Zip({{"resources/a", "1"}, {"resources/a/b", "2"}}),
       "the name 'resources/a' is used twice (a file and a folder)"},
      {"entry bound", WithDeclaredSize(game, "resources/game.config", 300u << 20),
       "'resources/game.config' expands beyond 256 MB"},
      {"total bound",
       WithDeclaredSize(WithDeclaredSize(WithDeclaredSize(WithDeclaredSize(WithDeclaredSize(
           Zip({{"resources/1", "a"}, {"resources/2", "b"}, {"resources/3", "c"}, {"resources/4", "d"},
                {"resources/5", "e"}}),
           "resources/1", 250u << 20), "resources/2", 250u << 20), "resources/3", 250u << 20),
           "resources/4", 250u << 20), "resources/5", 250u << 20),
       "the files expand beyond 1024 MB in all"},
      {"inflates past its size", WithDeclaredSize(compressed_text, "resources/text.txt", 1000),
       "'resources/text.txt' expands beyond its declared size"},
      {"truncated", game.substr(0, game.size() - 30), "not a whole zip archive: Not a zip archive"},
      {"cut in the data", game.substr(0, 60), "not a whole zip archive: Not a zip archive"},
      {"damaged data", Flipped(compressed_text, 60), "'resources/text.txt' is damaged"},
      {"appended to a script", "#!/bin/sh\necho hi\nexit 0\n" + game, "it does not start with a zip archive"},
      {"not a zip", "hello", "it does not start with a zip archive"},
      {"empty file", "", "it does not start with a zip archive"},
  };
  for (const Case& c : cases) {
    const std::string problem = CheckGameArchiveBytes(c.bytes.data(), c.bytes.size());
    // Only the start of the reason is compared, so a check may append detail after the expected
    // text.
    EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << c.what << ": " << problem;
  }
}

TEST(GameArchive, NamesShowControlBytesEscaped) {
  std::string problem;
  // The ESC byte is shown as \x1b in the message. The name fails because it is not under
  // resources/.
  EXPECT_FALSE(IsValidArchiveName("x\x1b[2J", problem));
  EXPECT_EQ(problem, "the entry 'x\\x1b[2J' is outside resources/");
  // "resources/" plus 1024 letters goes over kMaxArchiveNameBytes, so length alone refuses it.
  EXPECT_FALSE(IsValidArchiveName("resources/" + std::string(kMaxArchiveNameBytes, 'a'), problem));
  EXPECT_EQ(problem, "an entry name is longer than 1024 bytes");
  EXPECT_TRUE(IsValidArchiveName("resources/images/a.png", problem));
  // The bare "resources/" folder is itself a valid name.
  EXPECT_TRUE(IsValidArchiveName("resources/", problem));
}

// The same archive as a file, and as the tail of another file with its span.
TEST(GameArchive, ASpanOfAFileIsCheckedLikeTheWholeFile) {
  const std::string game = Zip(kGame);
  // The process id keeps parallel runs of this test from sharing a file.
  const fs::path path = fs::temp_directory_path() / ("troupe-span-" + std::to_string(::getpid()));
  const std::string prefix = "an engine's bytes come first";
  std::ofstream(path, std::ios::binary) << prefix << game;
  // The span is a path, an offset and a length, here skipping the prefix. Offset 0 and length 0
  // check the file from its start, so the prefix makes that fail.
  EXPECT_EQ(CheckGameArchive({path.string(), prefix.size(), game.size()}), "");
  EXPECT_EQ(CheckGameArchive({path.string(), 0, 0}), "it does not start with a zip archive");
  // Rewriting truncates the file, so it now holds only the archive and passes from offset 0.
  std::ofstream(path, std::ios::binary) << game;
  EXPECT_EQ(CheckGameArchive({path.string(), 0, 0}), "");
  fs::remove(path);
  // Once the file is removed the check cannot open it. rfind at position 0 tests that the reason
  // starts with "cannot open it: ".
  EXPECT_EQ(CheckGameArchive({path.string(), 0, 0}).rfind("cannot open it: ", 0), 0u);
}
