// Glyph pictures rasterised into cells: ink, levels, and the edges grown around them.
#include "kumo/text/glyph_cells.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using kumo::GlyphCell;
using kumo::platform::GlyphBitmap;

constexpr int kCell = 24;

// A glyph picture from rows of characters: '.' empty, '#' ink (or level 16), a digit a level.
struct Picture {
  std::vector<uint8_t> bits;
  GlyphBitmap glyph{};
  Picture(const std::vector<std::string>& rows, bool levels) {
    const int width = static_cast<int>(rows[0].size());
    const int height = static_cast<int>(rows.size());
    const int pitch = ((levels ? width : (width + 7) / 8) + 3) & ~3;
    bits.assign(static_cast<size_t>(pitch * height), 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const char c = rows[y][x];
        if (c == '.') continue;
        const int level = c == '#' ? 16 : c - '0';
        if (levels) {
          bits[y * pitch + x] = static_cast<uint8_t>(level);
        } else {
          bits[y * pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
      }
    }
    glyph = {width, height, 0, 0, width, pitch, bits.data()};
  }
};

struct Cell {
  std::vector<uint8_t> pixels = std::vector<uint8_t>(kCell * kCell, 0);
  int width = 0, height = 0;
  uint8_t At(int x, int y) const { return pixels[y * kCell + x]; }
  // The cell as rows of characters: '.' for 0, else the low (or high) nibble's hexadecimal digit.
  std::vector<std::string> Rows(int size, bool highNibble) const {
    std::vector<std::string> rows;
    for (int y = 0; y < size; ++y) {
      std::string row;
      for (int x = 0; x < size; ++x) {
        const int value = highNibble ? At(x, y) >> 4 : At(x, y) & 15;
        row += value == 0 ? '.' : "0123456789ABCDEF"[value & 15];
      }
      rows.push_back(row);
    }
    return rows;
  }
};

Cell Rasterise(const Picture& picture, int fontType, int edgeSize) {
  Cell cell;
  kumo::RasteriseGlyph(picture.glyph, fontType, edgeSize,
                       GlyphCell{cell.pixels.data(), kCell, kCell}, &cell.width, &cell.height);
  return cell;
}

TEST(GlyphCells, PlainInkIsCopiedAndLevelsLoseOne) {
  const Cell ink = Rasterise(Picture({"#..#", ".##."}, false), 0, 1);
  EXPECT_EQ(ink.At(0, 0), 0x90);  // one bit per pixel, leftmost first
  EXPECT_EQ(ink.At(0, 1), 0x60);
  const Cell levels = Rasterise(Picture({"#1.8"}, true), 2, 1);
  EXPECT_EQ(levels.Rows(4, false)[0], "F..7");  // level 1 reads as 0
  EXPECT_EQ(levels.width, 4);
  EXPECT_EQ(levels.height, 1);
}

// One ink pixel, placed one edge size in from the cell's corner, gets the stencil of its size
// around it: the four neighbours, the rounded masks, then whole squares.
TEST(GlyphCells, EdgedInkIsSurroundedByTheStencilOfTheEdgeSize) {
  const Picture dot({"#"}, false);
  EXPECT_EQ(Rasterise(dot, 1, 1).Rows(3, false), (std::vector<std::string>{".2.", "212", ".2."}));
  EXPECT_EQ(Rasterise(dot, 1, 2).Rows(5, false),
            (std::vector<std::string>{".222.", "22222", "22122", "22222", ".222."}));
  EXPECT_EQ(Rasterise(dot, 1, 3).Rows(7, false),
            (std::vector<std::string>{"...2...", ".22222.", ".22222.", "2221222", ".22222.",
                                      ".22222.", "...2..."}));
  EXPECT_EQ(Rasterise(dot, 1, 4).Rows(9, false)[0], "..22222..");
  EXPECT_EQ(Rasterise(dot, 1, 4).Rows(9, false)[4], "222212222");
  EXPECT_EQ(Rasterise(dot, 1, 5).Rows(11, false)[0], "22222222222");
}

TEST(GlyphCells, AnEdgeSurroundsAWholeGlyphByTheEdgeSize) {
  const Picture bar({"###", "###", "###", "###"}, false);
  for (const int type : {1, 3}) {
    for (const int edge : {1, 2, 3}) {
      SCOPED_TRACE(type * 10 + edge);
      const Picture picture = type == 1 ? bar : Picture({"###", "###", "###", "###"}, true);
      const Cell cell = Rasterise(picture, type, edge);
      int left = kCell, right = -1, top = kCell, bottom = -1;
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          if (cell.At(x, y) == 0) continue;
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
      }
      EXPECT_EQ(left, 0);
      EXPECT_EQ(top, 0);
      EXPECT_EQ(right, 3 + 2 * edge - 1);
      EXPECT_EQ(bottom, 4 + 2 * edge - 1);
    }
  }
}

// Smooth edged cells keep the body level low and the largest neighbouring level high; with
// edge size 1 a pixel gets no edge from itself, with larger sizes it does.
TEST(GlyphCells, SmoothEdgesTakeTheLargestNeighbouringLevel) {
  const Picture pair({"#5"}, true);
  const Cell one = Rasterise(pair, 3, 1);
  EXPECT_EQ(one.Rows(4, false)[1], ".F4.");
  EXPECT_EQ(one.Rows(4, true)[1], "F4F4");  // (1,1) sees 4 beside it, (2,1) sees 15
  EXPECT_EQ(one.Rows(4, true)[0], ".F4.");
  const Cell two = Rasterise(pair, 3, 2);
  EXPECT_EQ(two.At(2, 2) >> 4, 15);  // the centre is part of the larger stencils
  EXPECT_EQ(two.At(2, 2) & 15, 15);
}

TEST(GlyphCells, APictureLargerThanTheCellIsCutToIt) {
  const Picture tall(std::vector<std::string>(30, "##"), false);
  const Cell plain = Rasterise(tall, 1, 2);
  EXPECT_EQ(plain.height, kCell - 4);
  EXPECT_EQ(plain.width, 2);
  EXPECT_EQ(plain.At(2, kCell - 1), 2);  // the lowest edge row still inside the cell
}

}  // namespace
