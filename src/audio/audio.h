#pragma once
#include <string>

// Clips and mixer channels. Every channel operation writes one log line with
// the current frame number to standard output, in harness mode (AUTOGRADER
// set) too, where the device is never opened and clips are names only.
namespace Audio {

// Opens the mixer (not in harness mode) and loads every entry of
// resources/audio under its stem ("jump.wav" is the clip "jump"); a later
// entry with the same stem replaces an earlier one.
void Init();

// Plays the clip on `channel` (-1: any free channel), looping forever when
// `loop` is set. Returns the channel used or -1 (harness mode: `channel`).
// An unknown clip name ends the process with a message.
int Play(int channel, const std::string& clip_name, bool loop);
// Returns 0.
int Halt(int channel);
// Reads the clip file at `path` again (a new file makes a new clip). A channel
// playing the old clip stops.
void ReloadClip(const std::string& path);
// `volume` is truncated toward zero (0..128 is the mixer's range). Returns the
// channel's previous volume (harness mode: 0).
int SetVolume(int channel, float volume);

}  // namespace Audio
