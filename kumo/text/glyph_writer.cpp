// Glyph cells written pixel by pixel into the target image: ink, edge, and coverage as alpha.
#include "kumo/text/glyph_writer.h"

#include <cstddef>

#include "kumo/core/bodies.h"

namespace kumo {

namespace {

// Calls write(pixel, value) for every non-zero cell value inside `area` of the target; the
// cell's (sx, sy) lands on the area's top-left corner.
template <typename Pixel, typename Write>
void ForCellPixels(MEMIMG* target, const Rect& area, const FontRecord& font, const uint8_t* cell,
                   int sx, int sy, Write write) {
  const bool oneBit = font.cacheBitsPerPixel == 1;
  for (int y = area.top; y < area.bottom; ++y) {
    auto* out = reinterpret_cast<Pixel*>(static_cast<uint8_t*>(target->pixels) +
                                         static_cast<ptrdiff_t>(y) * target->pitch) +
                area.left;
    // Row y of the area reads cell row sy plus the rows already done, so clipping from the top
    // skips the cut-off cell rows.
    const uint8_t* in = cell + static_cast<ptrdiff_t>(sy + y - area.top) * font.cachePitch;
    for (int i = 0, x = sx; i < area.right - area.left; ++i, ++x) {
      // In a 1-bit cache, column x is bit 7 - x % 8 of byte x / 8, so column 10 is bit 5 of byte
      // 1; otherwise each byte is one value.
      const int value = oneBit ? in[x >> 3] >> (7 - (x & 7)) & 1 : in[x];
      if (value != 0) write(out[i], value);
    }
  }
}

// A channel's value moved down to bit 0, taken by its mask and shift.
int Channel(uint32_t pixel, uint32_t mask, int shift) {
  return static_cast<int>((pixel & mask) >> shift);
}

// A body level b over an edge level e (0-15 each) as one colour with its alpha.
uint32_t SmoothEdgedPixel(const ColorFormat& format, const GlyphColors& colors, int value,
                          int alphaShift) {
  const int b = value & 0x0F;
  const int e = value >> 4;
  if (b == 15) return colors.text | 255u << alphaShift;
  if (b == 0) return colors.edge | static_cast<uint32_t>(e * 16) << alphaShift;
  // a is the combined alpha of the body over the edge and r the text's share of the colour in
  // 256ths; b is at least 1 here, so a is never 0. For b = 8 and e = 15, a = 233 and r = 140.
  const int a = (15 - b) * e + 16 * b;
  const int r = b * 4096 / a;
  uint32_t pixel = 0;
  const uint32_t masks[3] = {format.redMask, format.greenMask, format.blueMask};
  const int shifts[3] = {format.redShift, format.greenShift, format.blueShift};
  for (int c = 0; c < 3; ++c) {
    const int text = Channel(colors.text, masks[c], shifts[c]);
    const int edge = Channel(colors.edge, masks[c], shifts[c]);
    // An arithmetic shift rounds down for negative differences as well.
    const int mixed = edge + ((text - edge) * r >> 8);
    // The mix lies between the two channel values, so it fits the channel's mask.
    pixel |= static_cast<uint32_t>(mixed) << shifts[c] & masks[c];
  }
  return pixel | static_cast<uint32_t>(a) << alphaShift;
}

template <typename Pixel>
void WriteCell(MEMIMG* target, const Rect& area, const FontRecord& font, const uint8_t* cell,
               int sx, int sy, const GlyphColors& colors, int alphaShift, uint32_t opaque) {
  const auto text = static_cast<Pixel>(colors.text | opaque);
  const auto edge = static_cast<Pixel>(colors.edge | opaque);
  switch (font.fontType) {
    case 0:
      ForCellPixels<Pixel>(target, area, font, cell, sx, sy, [&](Pixel& p, int) { p = text; });
      return;
    case 1:
      ForCellPixels<Pixel>(target, area, font, cell, sx, sy,
                           [&](Pixel& p, int value) { p = value == 1 ? text : edge; });
      return;
    case 2:
      ForCellPixels<Pixel>(target, area, font, cell, sx, sy, [&](Pixel& p, int value) {
        // Coverage values become alpha in steps of 16, the colour always the text's; the opaque
        // bits are not used.
        p = static_cast<Pixel>(colors.text | static_cast<uint32_t>(value * 16) << alphaShift);
      });
      return;
    default:
      ForCellPixels<Pixel>(target, area, font, cell, sx, sy, [&](Pixel& p, int value) {
        p = static_cast<Pixel>(SmoothEdgedPixel(*target->format, colors, value, alphaShift));
      });
      return;
  }
}

}  // namespace

void PutGlyph(MEMIMG* target, const Rect& clip, const FontRecord& font, const GlyphSlot& slot,
              int left, int top, const GlyphColors& colors) {
  Rect area = {left, top, left + slot.width, top + slot.height};
  const Rect image = {0, 0, target->width, target->height};
  ClipRectBody(&area, &clip);
  ClipRectBody(&area, &image);
  if (area.left >= area.right || area.top >= area.bottom) return;
  const uint8_t* cell =
      font.cachePixels + static_cast<size_t>(slot.slotIndex) * font.cellSize * font.cachePitch;
  // How far the clip cut into the picture: a glyph at left -3 clipped at 0 starts from cell column
  // 3.
  const int sx = area.left - left;
  const int sy = area.top - top;
  const bool smooth = (font.fontType & kFontSmooth) != 0;
  switch (MemImgBytesPerPixel(*target)) {
    case 1:
      // Smaller pixels get an alphaShift and opaque of 0, since the types that write coverage as
      // alpha never reach them.
      if (!smooth) WriteCell<uint8_t>(target, area, font, cell, sx, sy, colors, 0, 0);
      return;
    case 2:
      if (!smooth) WriteCell<uint16_t>(target, area, font, cell, sx, sy, colors, 0, 0);
      return;
    case 4: {
      // 16-bit colour with alpha keeps its alpha in bits 16-23, 32-bit colour in the top byte.
      const bool color16 = target->formatKind == kKindColor16;
      const int alphaShift = color16 ? 16 : 24;
      // Opaque is ORed only onto plain text and edge pixels; without alpha in the target it adds
      // no bits.
      const uint32_t opaque = target->hasAlpha != 0 ? 0xFFu << alphaShift : 0;
      WriteCell<uint32_t>(target, area, font, cell, sx, sy, colors, alphaShift, opaque);
      return;
    }
    default:
      // Other pixel sizes draw nothing.
      return;
  }
}

}  // namespace kumo
