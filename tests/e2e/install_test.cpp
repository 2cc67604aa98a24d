// make install lays out the binary, the manual and the example game under
// DESTDIR + PREFIX, and the installed binary runs the installed example.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// Runs the command through the shell and returns its exit status only when the child exited
// normally, otherwise -1, so a run killed by a signal can never pass the check against 0.
int Shell(const std::string& command) {
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Install, LaysOutBinaryManualAndExampleUnderDestdir) {
  // mkdtemp overwrites the trailing XXXXXX in place, which is why the pattern is a mutable string
  // and its data() is passed; a null result means no folder was made.
  std::string pattern = (fs::temp_directory_path() / "troupe_install_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path destdir = pattern;
  // Installs the build tree with prefix /usr under DESTDIR, so every file lands below destdir/usr
  // and the host system is never touched; cmake's output goes to destdir/log for inspection.
  ASSERT_EQ(Shell("DESTDIR='" + destdir.string() + "' '" TROUPE_CMAKE "' --install '" +
                  TROUPE_BUILD_DIR + "' --prefix /usr > '" + (destdir / "log").string() + "' 2>&1"),
            0);
  const fs::path usr = destdir / "usr";
  EXPECT_TRUE(fs::exists(usr / "bin/troupe"));
  // Existing is not enough: the owner execute bit must be set for the installed binary to run
  // below.
  EXPECT_NE(fs::status(usr / "bin/troupe").permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const char* page : {"README.md", "getting-started.md", "game-folder.md", "lifecycle.md",
                           "testing.md", "errors.md", "choices.md", "api/README.md",
                           "api/vector2.md"}) {
    EXPECT_TRUE(fs::exists(usr / "share/doc/troupe" / page)) << page;
  }
  const fs::path demo = usr / "share/troupe/examples/demo";
  EXPECT_TRUE(fs::exists(demo / "resources/game.config"));
  EXPECT_TRUE(fs::exists(demo / "resources/fonts/DejaVuSans.ttf"));
  const fs::path platformer = usr / "share/troupe/examples/platformer";
  EXPECT_TRUE(fs::exists(platformer / "resources/maps/level.tmj"));
  EXPECT_TRUE(fs::exists(platformer / "resources/maps/tiles.png"));

  // The installed binary plays one frame of the installed example.
  std::ofstream(demo / "sdl_user_input.txt") << "0;256\n";
  // Run from inside the example folder with dummy video and audio drivers and software rendering,
  // so it needs no display; the replay written just before ends it after frame 0.
  EXPECT_EQ(Shell("cd '" + demo.string() +
                  "' && AUTOGRADER=1 SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software "
                  "SDL_AUDIODRIVER=dummy '" + (usr / "bin/troupe").string() + "' > out.txt 2>&1"),
            0);
  EXPECT_TRUE(fs::exists(demo / "frames/frame_00000.bmp"));
  // Setting TROUPE_KEEP_RUNS leaves the installed tree behind for inspection.
  if (std::getenv("TROUPE_KEEP_RUNS") == nullptr) fs::remove_all(destdir);
}
}  // namespace
