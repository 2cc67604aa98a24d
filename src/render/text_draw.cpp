#include "render/text_draw.h"

void DrawText() {}
void ClearTextQueue() {}
