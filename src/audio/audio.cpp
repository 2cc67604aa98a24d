#include "audio/audio.h"

namespace Audio {
void Init() {}
}  // namespace Audio
