#include "kumo/platform/pixel_codec.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kumo::platform {
namespace {

// The row conversions give the same bits as converting pixel by pixel, on the formats that
// take a short way and on those that do not.
TEST(PixelCodec, RowsConvertAsSinglePixelsDo) {
  uint32_t greys[256];
  for (uint32_t i = 0; i < 256; ++i) greys[i] = i * 0x010101u;
  const PixelFormat formats[] = {
      DisplayPixelFormat(32),
      DisplayPixelFormat(16),
      DisplayPixelFormat(24),
      DisplayPixelFormat(8),
      {kPixelRgb, 16, 0x7C00u, 0x03E0u, 0x001Fu, 0, 0},              // X1 R5 G5 B5
      {kPixelRgb, 32, 0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0, 0},  // X8 B8 G8 R8
  };
  std::mt19937 random(7);
  constexpr int kCount = 37;
  std::vector<uint32_t> colours(kCount);
  for (uint32_t& colour : colours) colour = random() & 0xFFFFFFu;
  colours[0] = 0xFFFFFF;
  colours[1] = 0;
  for (const PixelFormat& format : formats) {
    SCOPED_TRACE(format.bitsPerPixel);
    const PixelCodec codec = MakePixelCodec(format, greys);
    std::vector<uint8_t> row(static_cast<size_t>(kCount) * codec.bytes);
    RowFromRgb(codec, colours.data(), row.data(), kCount);
    std::vector<uint32_t> back(kCount);
    RowToRgb(codec, row.data(), back.data(), kCount);
    for (int i = 0; i < kCount; ++i) {
      const uint32_t pixel = LoadPixel(row.data() + i * codec.bytes, codec.bytes);
      EXPECT_EQ(pixel, RgbToPixel(codec, colours[i])) << i;
      EXPECT_EQ(back[i], PixelToRgb(codec, pixel)) << i;
    }
  }
}

}  // namespace
}  // namespace kumo::platform
