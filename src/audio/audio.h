#pragma once

namespace Audio {
// Opens the mixer (not in harness mode) and loads every clip of resources/audio.
void Init();
}  // namespace Audio
