// Putting a glyph's memory-cache cell straight into a memory image, in the image's pixel layout.
#pragma once

#include <cstdint>

#include "kumo/kumo.h"
#include "kumo/render/mem_img.h"
#include "kumo/text/font_record.h"

namespace kumo {

// Text and edge colours as raw pixels of the target's format, alpha and pad bits clear.
struct GlyphColors {
  uint32_t text, edge;
};

// The glyph of `slot` with its picture's top-left corner at (left, top) of `target`, clipped to
// `clip` and to the image. Pixels the glyph does not cover stay as they are. Smooth fonts need a
// target with alpha (or 32-bit pixels); on other targets they draw nothing.
void PutGlyph(MEMIMG* target, const Rect& clip, const FontRecord& font, const GlyphSlot& slot,
              int left, int top, const GlyphColors& colors);

}  // namespace kumo
