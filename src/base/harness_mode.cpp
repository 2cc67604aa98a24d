/*
 * A single file-local flag, false until SetHarnessMode, is the whole state.
 */
#include "base/harness_mode.h"

namespace {
bool harness_mode = false;
}

void SetHarnessMode(bool on) { harness_mode = on; }
bool HarnessMode() { return harness_mode; }
