// A run of text along a pen: measured, or drawn glyph by glyph from the memory cache into an
// image.
#pragma once

#include "kumo/kumo.h"
#include "kumo/render/mem_img.h"
#include "kumo/text/glyph_writer.h"

namespace kumo {

// Colour values of the screen under the draw brightness, as raw pixels of `target`'s format.
GlyphColors TextRunColors(const MEMIMG& target, int color, int edgeColor);

struct TextSize {
  int width, height;
};

// With `draw` 0 only measures; otherwise draws into `target`, clipped to `clip`, with the first
// line's top-left corner at (x, y). `byteLimit` -1 takes the whole text. `sizeOut` (may be none)
// receives the pen advance and the line height.
// The pen advance in pixels, or -1 for an invalid font or no graphics system.
int RenderTextRun(int draw, int x, int y, const char* text, int color, MEMIMG* target,
                  const Rect& clip, int fontHandle, int edgeColor, int byteLimit,
                  TextSize* sizeOut);

}  // namespace kumo
