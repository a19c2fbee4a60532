// Rasterising an outline glyph into a cell of a memory cache: plain ink, coverage levels, and
// the edge grown around the body by a stencil of the edge size.
#pragma once

#include <cstdint>

#include "kumo/platform/outline_fonts.h"

namespace kumo {

// A cell: `size` rows of `pitch` bytes at `pixels`, already cleared.
struct GlyphCell {
  uint8_t* pixels;
  int pitch;
  int size;
};

// Writes `glyph` into the cell for a font type (0-3), the picture placed one edge size right
// and down for edged types. The picture is cut where it would leave the cell; the width and
// height it keeps are returned through `width` and `height`.
void RasteriseGlyph(const platform::GlyphBitmap& glyph, int fontType, int edgeSize,
                    const GlyphCell& cell, int* width, int* height);

}  // namespace kumo
