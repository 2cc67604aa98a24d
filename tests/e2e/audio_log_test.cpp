/*
 * End-to-end checks of the audio calls a game script makes, run through the audio_calls game. Each
 * call is echoed with the frame it was made in, and what the script gets back depends on the mode.
 * In the default harness mode the mixer is never used and the calls return placeholder values.
 * With autograder off the mixer answers, and the disk driver captures the mixed sound in a file.
 * Further runs overlay a script or a clip to test which of two same-stem files is used and how an
 * unknown clip name stops the run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game_run.h"

namespace {

TEST(AudioLog, HarnessModeLogsAndReturnsWithoutTheMixer) {
  GameRun run = RunGame("audio_calls");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // In this mode Play hands back the channel it was asked for (1, -1, and even 4 for the clip that
  // cannot be decoded), and every Volume and Halt gives 0, so the script sees no mixer state.
  EXPECT_EQ(run.out,
            "(Mix_PlayChannel(1,?,0) called on frame 1)\n"
            "play 1\n"
            "printed\n"
            "(Mix_PlayChannel(-1,?,-1) called on frame 2)\n"
            "play -1\n"
            "(Mix_Volume(2,64) called on frame 2)\n"
            "volume 0\n"
            "(Mix_Volume(2,64) called on frame 2)\n"
            "volume 0\n"
            "(Mix_Volume(1,-3) called on frame 2)\n"
            "volume 0\n"
            "(Mix_HaltChannel(3) called on frame 2)\n"
            "halt 0\n"
            "(Mix_PlayChannel(4,?,0) called on frame 2)\n"
            "unreadable 4\n"
            "(Mix_HaltChannel(-5) called on frame 2)\n"
            "halt 0\n"
            "(Mix_Volume(60,10) called on frame 2)\n"
            "volume 0\n");
}

// Mixer results reach the script, and the clip is really mixed: the disk audio
// driver writes the device's output (signed 16-bit samples) to a file.
TEST(AudioLog, NormalModePlaysThroughTheDevice) {
  // Designated initializers must follow the member order of the options struct. The disk driver
  // settings reach SDL through the environment of the run.
  GameRun run = RunGame("audio_calls", {.autograder = false,
                                        .env = {{"SDL_AUDIODRIVER", "disk"},
                                                {"SDL_DISKAUDIOFILE", "audio_out.raw"}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "(Mix_PlayChannel(1,?,0) called on frame 1)\n"
            "play 1\n"
            "printed\n"
            "(Mix_PlayChannel(-1,?,-1) called on frame 2)\n"
            "play 0\n"  // channel 1 is still busy with the first play
            "(Mix_Volume(2,64) called on frame 2)\n"
            "volume 128\n"
            "(Mix_Volume(2,64) called on frame 2)\n"
            "volume 64\n"
            "(Mix_Volume(1,-3) called on frame 2)\n"
            "volume 128\n"  // a negative volume only reads
            "(Mix_HaltChannel(3) called on frame 2)\n"
            "halt 0\n"
            "(Mix_PlayChannel(4,?,0) called on frame 2)\n"
            "unreadable -1\n"
            "(Mix_HaltChannel(-5) called on frame 2)\n"
            "halt 0\n"
            "(Mix_Volume(60,10) called on frame 2)\n"
            "volume 0\n");

  ASSERT_TRUE(run.HasFile("audio_out.raw"));
  std::string raw = run.ReadFile("audio_out.raw");
  int loudest = 0;
  // Samples are read two bytes at a time in host order. The i + 1 bound drops a trailing odd byte,
  // and memcpy avoids reading a misaligned int16_t straight out of the string buffer.
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    int16_t sample = 0;
    std::memcpy(&sample, raw.data() + i, 2);
    // Taking abs on int rather than int16_t keeps -32768 representable: it yields 32768.
    loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  }
  // A peak above 1000 out of 32767 separates real sound from silence, and the byte count tells an
  // empty file apart from a quiet one.
  EXPECT_GT(loudest, 1000) << raw.size() << " bytes of output";
}

// Two files with one stem make one clip: the one the directory listing gives
// last. Here one of them cannot be decoded, so the play result tells which.
TEST(AudioLog, LaterFileWithTheSameStemWins) {
  const std::string script =
      "AudioCalls = { OnUpdate = function(self)\n"
      "  Debug.Log('play ' .. Audio.Play(5, 'beep', false))\n"
      "  Application.Quit()\n"
      "end }\n";
  // The overlaid script makes one Play on channel 5 at frame 0 and then quits. A text file named
  // beep.ogg is placed beside the game's own beep clip.
  GameRun run = RunGame("audio_calls",
                        {.autograder = false,
                         .env = {{"SDL_AUDIODRIVER", "disk"},
                                 {"SDL_DISKAUDIOFILE", "audio_out.raw"}},
                         .files = {{"resources/component_types/AudioCalls.lua", script},
                                   {"resources/audio/beep.ogg", "not a sound"}}});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // The listing order is the file system's; the folder is unchanged since the run.
  std::string last;
  // The test lists the folder itself, so the expectation follows whatever order this file system
  // gives rather than a fixed one.
  for (const auto& entry : std::filesystem::directory_iterator(run.dir / "resources/audio")) {
    if (entry.path().stem() == "beep") last = entry.path().filename().string();
  }
  // If beep.wav is listed last, the clip decodes and Play returns 5. If the text beep.ogg is last,
  // decoding fails and Play returns -1.
  const std::string result = last == "beep.wav" ? "5" : "-1";
  EXPECT_EQ(run.out, "(Mix_PlayChannel(5,?,0) called on frame 0)\nplay " + result + "\n")
      << "listed last: " << last;
}

TEST(AudioLog, UnknownClipEndsTheRun) {
  // Each name misses a clip in its own way: one that is absent, one given with its extension, one
  // in another letter case, and one that is empty.
  for (const char* clip : {"missing", "beep.wav", "Beep", ""}) {
    std::string script = std::string("AudioCalls = { OnUpdate = function(self)\n") +
                         "  Debug.Log('before')\n" +
                         "  Audio.Play(0, '" + clip + "', false)\n" +
                         "  Debug.Log('not reached')\n" + "end }\n";
    GameRun run = RunGame("audio_calls",
                          {.files = {{"resources/component_types/AudioCalls.lua", script}}});
    EXPECT_EQ(run.exit_code, 0) << clip << run.err;
    // The error line has no trailing newline and nothing follows it, so the failing Play ends the
    // script before 'not reached', and the run still exits with 0.
    EXPECT_EQ(run.out, std::string("before\nerror: failed to play audio clip ") + clip) << clip;
  }
}

}  // namespace
