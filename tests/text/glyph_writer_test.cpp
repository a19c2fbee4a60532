// Cells written into images of each pixel layout.
#include "kumo/text/glyph_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using kumo::FontRecord;
using kumo::GlyphColors;
using kumo::GlyphSlot;
using kumo::MEMIMG;

constexpr int kCell = 8;
constexpr uint32_t kUntouched = 0x1234;

// A font record with one 8 x 8 cell at slot 0 holding the given values.
struct CellFont {
  std::unique_ptr<FontRecord> font = std::make_unique<FontRecord>();
  uint8_t pixels[kCell * kCell] = {};
  GlyphSlot slot{};
  CellFont(int fontType, std::initializer_list<uint8_t> row) {
    std::memset(font.get(), 0, sizeof(FontRecord));
    font->fontType = fontType;
    font->cellSize = kCell;
    font->cacheBitsPerPixel = fontType == 0 ? 1 : 8;
    font->cachePitch = fontType == 0 ? 1 : kCell;
    font->cachePixels = pixels;
    std::copy(row.begin(), row.end(), pixels);
    slot.width = static_cast<int16_t>(row.size() * (fontType == 0 ? 8 : 1));
    slot.height = 1;
  }
};

struct Image {
  MEMIMG image{};
  Image(int kind, int hasAlpha) {
    kumo::CreateMemImg(&image, 16, 4, -1, 0, kind, 0, hasAlpha);
    kumo::FillMemImg(&image, nullptr, kUntouched);
  }
  ~Image() { kumo::ReleaseMemImg(&image); }
  uint32_t At(int x, int y) const {
    const int bytes = kumo::MemImgBytesPerPixel(image);
    uint32_t value = 0;
    std::memcpy(&value, static_cast<const uint8_t*>(image.pixels) + y * image.pitch + x * bytes,
                static_cast<size_t>(bytes));
    return value;
  }
};

constexpr Rect kWhole = {0, 0, 16, 4};

TEST(GlyphWriter, InkBitsAndEdgedCellsWriteTheirColoursAndLeaveTheRest) {
  Image target(kumo::kKindColor16, 0);
  CellFont plain(0, {0xA0});  // 1.1. ...
  kumo::PutGlyph(&target.image, kWhole, *plain.font, plain.slot, 2, 1, GlyphColors{0xFFFF, 0});
  EXPECT_EQ(target.At(2, 1), 0xFFFFu);
  EXPECT_EQ(target.At(3, 1), kUntouched);
  EXPECT_EQ(target.At(4, 1), 0xFFFFu);
  EXPECT_EQ(target.At(5, 1), kUntouched);

  Image wide(kumo::kKindColor32, 0);
  CellFont edged(1, {0, 1, 2, 1});
  kumo::PutGlyph(&wide.image, kWhole, *edged.font, edged.slot, 0, 0,
                 GlyphColors{0x00FFFFFF, 0x00FF0000});
  EXPECT_EQ(wide.At(0, 0), kUntouched);
  EXPECT_EQ(wide.At(1, 0), 0x00FFFFFFu);
  EXPECT_EQ(wide.At(2, 0), 0x00FF0000u);
}

TEST(GlyphWriter, GlyphsAreClippedAndTheCellFollowsTheCut) {
  Image target(kumo::kKindColor16, 0);
  CellFont levels(1, {1, 2, 1, 2});
  kumo::PutGlyph(&target.image, Rect{3, 0, 5, 4}, *levels.font, levels.slot, 2, 0,
                 GlyphColors{0x1111, 0x2222});
  EXPECT_EQ(target.At(2, 0), kUntouched);
  EXPECT_EQ(target.At(3, 0), 0x2222u);  // the cell's second pixel
  EXPECT_EQ(target.At(4, 0), 0x1111u);
  EXPECT_EQ(target.At(5, 0), kUntouched);
  // Off the image's left edge, and wholly outside: nothing out of bounds.
  kumo::PutGlyph(&target.image, Rect{-10, 0, 16, 4}, *levels.font, levels.slot, -3, 3,
                 GlyphColors{0x3333, 0x3333});
  EXPECT_EQ(target.At(0, 3), 0x3333u);
  EXPECT_EQ(target.At(1, 3), kUntouched);
  kumo::PutGlyph(&target.image, kWhole, *levels.font, levels.slot, 40, 40, GlyphColors{});
}

// Coverage goes into the alpha of 16-bit-with-alpha and 32-bit targets; plain 16-bit targets
// cannot hold it and stay as they are.
TEST(GlyphWriter, SmoothCellsWriteCoverageAsAlpha) {
  CellFont smooth(2, {15, 4});
  Image alpha16(kumo::kKindColor16, 1);
  kumo::PutGlyph(&alpha16.image, kWhole, *smooth.font, smooth.slot, 0, 0, GlyphColors{0xF800, 0});
  EXPECT_EQ(alpha16.At(0, 0), 0x00F0F800u);
  EXPECT_EQ(alpha16.At(1, 0), 0x0040F800u);
  Image alpha32(kumo::kKindColor32, 1);
  kumo::PutGlyph(&alpha32.image, kWhole, *smooth.font, smooth.slot, 0, 0,
                 GlyphColors{0x00123456, 0});
  EXPECT_EQ(alpha32.At(1, 0), 0x40123456u);
  Image plain16(kumo::kKindColor16, 0);
  kumo::PutGlyph(&plain16.image, kWhole, *smooth.font, smooth.slot, 0, 0, GlyphColors{0xF800, 0});
  EXPECT_EQ(plain16.At(0, 0), kUntouched);
}

// Body level b in the low nibble over edge level e in the high one: full body is the text,
// no body the edge at e x 16, and between them a mix weighted by the two levels.
TEST(GlyphWriter, SmoothEdgedCellsMixTheTextAndEdgeColours) {
  CellFont mixed(3, {0x0F, 0x50, 0xF8, 0x00});
  Image alpha32(kumo::kKindColor32, 1);
  kumo::PutGlyph(&alpha32.image, kWhole, *mixed.font, mixed.slot, 0, 0,
                 GlyphColors{0x00FFFFFF, 0x00000000});
  EXPECT_EQ(alpha32.At(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(alpha32.At(1, 0), 0x50000000u);
  // b = 8, e = 15: a = 7 x 15 + 128 = 233, r = 8 x 4096 / 233 = 140, 255 x 140 / 256 = 139.
  EXPECT_EQ(alpha32.At(2, 0), 0xE98B8B8Bu);
  EXPECT_EQ(alpha32.At(3, 0), kUntouched);

  Image alpha16(kumo::kKindColor16, 1);
  kumo::PutGlyph(&alpha16.image, kWhole, *mixed.font, mixed.slot, 0, 0,
                 GlyphColors{0x001F, 0xF800});  // blue text over a red edge
  // Red 31 + (0 - 31) x 140 / 256 rounds down to 14; blue 0 + 31 x 140 / 256 = 16.
  EXPECT_EQ(alpha16.At(2, 0), 0x00E90000u | 14u << 11 | 16u);
}

}  // namespace
