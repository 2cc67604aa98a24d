#pragma once

void DrawText();
// Empties the text queue (a scene change does this).
void ClearTextQueue();
