#include "audio/audio.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <unordered_map>

#include <SDL2/SDL_mixer.h>

#include "base/game_files.h"
#include "base/closest_names.h"
#include "base/game_folder.h"
#include "base/harness_mode.h"
#include "base/numbers.h"
#include "base/process_exit.h"
#include "base/regular_file.h"
#include "helper/helper.h"

namespace Audio {
namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kChunkSize = 2048;
constexpr int kMixingChannels = 50;


// Stands in for every clip in harness mode; only its address is used.
Mix_Chunk placeholder_clip{};

// Set up by Init.
struct AudioState {
  // Clip name (file stem) to chunk; a null chunk is a file the mixer could not read.
  std::unordered_map<std::string, Mix_Chunk*> clips;
};
AudioState audio;

// The mixer indexes its channel array with any number but -1 (all channels)
// without a lower bound check, and averages over the channel count for -1.
bool MixerAcceptsChannel(int channel) {
  int count = Mix_AllocateChannels(-1);
  if (channel == -1) return count > 0;
  return channel >= 0 && channel < count;
}

// Only a regular file reaches the mixer, which would read /dev/zero forever or
// block on a FIFO; anything else stays a null chunk, like a file it cannot decode.
Mix_Chunk* LoadClip(const std::string& path) {
  SDL_RWops* file = OpenGameFileRW(path);
  if (file == nullptr) {
    WarnSkippedFile(path);
    return nullptr;
  }
  return Mix_LoadWAV_RW(file, 1);
}

}  // namespace

void Init() {
  audio.clips.clear();
  if (!HarnessMode()) {
    // A device that fails to open leaves the mixer silent; plays then report -1.
    Mix_OpenAudio(kFrequency, AUDIO_S16SYS, kOutputChannels, kChunkSize);
    Mix_AllocateChannels(kMixingChannels);
  }

  const std::string folder = GameFolder::kAudio.folder;
  // No extension filter: whatever the mixer cannot decode is kept as a null
  // chunk, so that playing it fails quietly instead of as an unknown clip.
  for (const std::string& file : ListGameFolder(folder)) {
    Mix_Chunk* chunk = HarnessMode() ? &placeholder_clip : LoadClip(folder + "/" + file);
    audio.clips[std::filesystem::path(file).stem().string()] = chunk;
  }
}

int Play(int channel, const std::string& clip_name, bool loop) {
  auto it = audio.clips.find(clip_name);
  if (it == audio.clips.end()) {
    std::vector<std::string> known;
    for (const auto& [name, chunk] : audio.clips) known.push_back(name);
    ExitWithMessage("error: failed to play audio clip " + clip_name,
                    "note: " + MissingNameNote("audio clip", clip_name, known));
  }
  const int loops = loop ? -1 : 0;
  std::cout << "(Mix_PlayChannel(" << channel << ",?," << loops << ") called on frame "
            << Helper::FrameNumber() << ")\n"
            << std::flush;
  if (HarnessMode()) return channel;
  return Mix_PlayChannel(channel, it->second, loops);
}

void ReloadClip(const std::string& path) {
  const std::string name = std::filesystem::path(path).stem().string();
  Mix_Chunk*& chunk = audio.clips[name];
  if (HarnessMode()) {
    chunk = &placeholder_clip;
    return;
  }
  // The mixer halts the channels playing a chunk it frees.
  if (chunk != nullptr && chunk != &placeholder_clip) Mix_FreeChunk(chunk);
  chunk = LoadClip(path);
}

int Halt(int channel) {
  std::cout << "(Mix_HaltChannel(" << channel << ") called on frame " << Helper::FrameNumber()
            << ")\n"
            << std::flush;
  if (HarnessMode() || !MixerAcceptsChannel(channel)) return 0;
  return Mix_HaltChannel(channel);
}

int SetVolume(int channel, float volume) {
  const int whole_volume = TruncateToInt32(volume);
  std::cout << "(Mix_Volume(" << channel << "," << whole_volume << ") called on frame "
            << Helper::FrameNumber() << ")\n"
            << std::flush;
  // An out-of-range channel has no volume to report; the mixer gives 0 there too.
  if (HarnessMode() || !MixerAcceptsChannel(channel)) return 0;
  return Mix_Volume(channel, whole_volume);
}

}  // namespace Audio
