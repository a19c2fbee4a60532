// Drawing text with a font handle on the current draw target, under the draw state.
#pragma once

namespace kumo {

// 0 (also for an empty text or an empty draw area), or -1 for an invalid font (logged) or a
// target that cannot be drawn on.
int PrintTextWithFont(int x, int y, const char* text, int color, int handle, int edgeColor);

}  // namespace kumo
