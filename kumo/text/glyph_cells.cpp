// Glyph pictures into memory-cache cells, with the edge stencils.
#include "kumo/text/glyph_cells.h"

#include <algorithm>
#include <vector>

namespace kumo {

namespace {

// The rounder stencils of the small edge sizes; '#' marks a neighbour that takes edge. Larger
// sizes take the whole square, size 1 the four direct neighbours.
constexpr const char* kEdgeMasks[3][9] = {
    {".###.", "#####", "#####", "#####", ".###."},
    {"...#...", ".#####.", ".#####.", "#######", ".#####.", ".#####.", "...#..."},
    {"..#####..", ".#######.", "#########", "#########", "#########", "#########", "#########",
     ".#######.", "..#####.."},
};

// A neighbour's position relative to an inked pixel, in pixels right and down.
struct Offset {
  int dx, dy;
};

// Size 1 takes the 4 direct neighbours, sizes 2-4 the '#' cells of their mask, where the mask's
// row and column are the offset plus the size; size 2, for example, yields 21 offsets. Size 0
// yields only (0, 0). Every offset stays within the edge size on each axis.
std::vector<Offset> EdgeStencil(int edgeSize) {
  std::vector<Offset> stencil;
  if (edgeSize == 1) return {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int dy = -edgeSize; dy <= edgeSize; ++dy) {
    for (int dx = -edgeSize; dx <= edgeSize; ++dx) {
      if (edgeSize >= 2 && edgeSize <= 4 &&
          kEdgeMasks[edgeSize - 2][dy + edgeSize][dx + edgeSize] != '#') {
        continue;
      }
      stencil.push_back({dx, dy});
    }
  }
  return stencil;
}

bool InkAt(const platform::GlyphBitmap& glyph, int x, int y) {
  return (glyph.bits[y * glyph.pitch + x / 8] >> (7 - x % 8) & 1) != 0;
}

int LevelAt(const platform::GlyphBitmap& glyph, int x, int y) {
  return glyph.bits[y * glyph.pitch + x];
}

}  // namespace

void RasteriseGlyph(const platform::GlyphBitmap& glyph, int fontType, int edgeSize,
                    const GlyphCell& cell, int* width, int* height) {
  const bool edged = (fontType & 1) != 0;
  const bool smooth = (fontType & 2) != 0;
  const int edge = edged ? edgeSize : 0;
  // Leaving room for the edge on both sides keeps every stencil write below inside the cell: a
  // 32-pixel cell with edge 3 keeps at most 26 columns and rows.
  const int w = std::clamp(glyph.width, 0, std::max(cell.size - 2 * edge, 0));
  const int h = std::clamp(glyph.height, 0, std::max(cell.size - 2 * edge, 0));
  *width = w;
  *height = h;
  auto at = [&](int x, int y) -> uint8_t& {
    return cell.pixels[(y + edge) * cell.pitch + x + edge];
  };

  if (fontType == 0) {
    // Plain glyphs keep their packed 1-bit rows as they are, copied whole bytes at a time: a width
    // of 13 copies 2 bytes per row.
    const int bytes = std::min((w + 7) / 8, cell.pitch);
    for (int y = 0; y < h; ++y) {
      std::copy_n(glyph.bits + y * glyph.pitch, bytes, cell.pixels + y * cell.pitch);
    }
    return;
  }
  if (!edged) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int level = LevelAt(glyph, x, y);
        // Levels are stored one lower, so level 1 leaves the cleared pixel at 0.
        if (level > 0) at(x, y) = static_cast<uint8_t>(level - 1);
      }
    }
    return;
  }
  const std::vector<Offset> stencil = EdgeStencil(edgeSize);
  if (!smooth) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (InkAt(glyph, x, y)) at(x, y) = 1;
      }
    }
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!InkAt(glyph, x, y)) continue;
        for (const Offset& o : stencil) {
          uint8_t& pixel = at(x + o.dx, y + o.dy);
          // Ink is 1 and edge 2; an edge never overwrites ink, and the first pass has already
          // marked all the ink.
          if (pixel != 1) pixel = 2;
        }
      }
    }
    return;
  }
  // Body levels in the low nibble; the edge level is the largest body level nearby.
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int level = LevelAt(glyph, x, y);
      if (level == 0) continue;
      const int body = level - 1;
      at(x, y) |= static_cast<uint8_t>(body);
      for (const Offset& o : stencil) {
        uint8_t& pixel = at(x + o.dx, y + o.dy);
        // Keeps the largest: a neighbour of body 9 lifts a high nibble of 4 to 9, while the low
        // nibble holding the pixel's own body is kept.
        if ((pixel >> 4) < body) pixel = static_cast<uint8_t>((pixel & 0x0F) | body << 4);
      }
    }
  }
}

}  // namespace kumo
