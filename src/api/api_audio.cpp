#include "audio/audio.h"
#include "api/api.h"
#include "scripting/lua_binding.h"

// Namespace of plain functions on the process-wide mixer; clips are named by
// their file's stem.
void RegisterAudioApi(lua_State* L) {
  luab::Namespace(L, "Audio")
      .Function<&Audio::Play>("Play")
      .Function<&Audio::Halt>("Halt")
      .Function<&Audio::SetVolume>("SetVolume");
}
