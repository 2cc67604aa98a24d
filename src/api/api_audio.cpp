#include "audio/audio.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

namespace {
int Audio_Play(int channel, std::string clip_name, bool loop) {
  return Audio::Play(channel, clip_name, loop);
}
int Audio_Halt(int channel) { return Audio::Halt(channel); }
int Audio_SetVolume(int channel, float volume) { return Audio::SetVolume(channel, volume); }
}  // namespace

void RegisterAudioApi(lua_State* L) {
  luab::Namespace(L, "Audio")
      .Function<&Audio_Play>("Play")
      .Function<&Audio_Halt>("Halt")
      .Function<&Audio_SetVolume>("SetVolume");
}
