/*
 * Converts raw pixels to and from 0x00RRGGBB colours. MakePixelCodec measures each channel mask
 * once into a shift and a width, and PixelToRgb and RgbToPixel reuse those for every pixel. The
 * row functions take a dedicated loop for the X8R8G8B8 and R5G6B5 layouts and otherwise convert
 * pixel by pixel. Indexed formats read through the palette and write by searching it for the
 * nearest colour.
 */
#include "kumo/platform/pixel_codec.h"

namespace kumo::platform {

namespace {

// The shift is the lowest set bit and the width is the run of set bits above it; 0x07E0 gives
// shift 5, width 6. A zero mask must return early, since the first loop would never end.
void Measure(uint32_t mask, int* shift, int* width) {
  *shift = 0;
  *width = 0;
  if (mask == 0) return;
  while (((mask >> *shift) & 1u) == 0) *shift += 1;
  while (*shift + *width < 32 && ((mask >> (*shift + *width)) & 1u) != 0) *width += 1;
}

// Repeats the channel's bits downward until 8 are filled; width 5, value 0x1F: 0xF8 | 0x07 = 0xFF,
// and value 0x10: 0x80 | 0x04 = 0x84. Channels of 8 bits or more keep only their top 8.
uint32_t Widen(uint32_t value, int width) {
  if (width == 0) return 0;
  if (width >= 8) return (value >> (width - 8)) & 0xFFu;
  uint32_t wide = 0;
  for (int filled = 0; filled < 8; filled += width) wide |= (value << (8 - width)) >> filled;
  return wide & 0xFFu;
}

// Keeps the top `width` bits, so 0x84 at width 5 gives 0x10 back; a wider channel gets zeros
// below.
uint32_t Narrow(uint32_t value, int width) {
  if (width >= 8) return value << (width - 8);
  return value >> (8 - width);
}

}  // namespace

// The depth flag wins over indexed, and alpha bits count only when the alpha flag is set.
uint32_t MeaningfulBits(const PixelFormat& format) {
  if ((format.flags & kPixelDepth) != 0) return format.depthMask;
  if ((format.flags & kPixelIndexed8) != 0) return 0xFFu;
  uint32_t bits = format.redMask | format.greenMask | format.blueMask;
  if ((format.flags & kPixelAlpha) != 0) bits |= format.alphaMask;
  return bits;
}

PixelCodec MakePixelCodec(const PixelFormat& format, const uint32_t* palette) {
  PixelCodec codec{};
  codec.bytes = BytesPerPixel(format);
  codec.indexed = (format.flags & kPixelIndexed8) != 0;
  codec.palette = palette;
  codec.mask[0] = format.redMask;
  codec.mask[1] = format.greenMask;
  codec.mask[2] = format.blueMask;
  for (int c = 0; c < 3; ++c) Measure(codec.mask[c], &codec.shift[c], &codec.width[c]);
  return codec;
}

uint32_t PixelToRgb(const PixelCodec& codec, uint32_t pixel) {
  if (codec.indexed) return codec.palette[pixel & 0xFFu] & 0xFFFFFFu;
  uint32_t rgb = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t channel = (pixel & codec.mask[c]) >> codec.shift[c];
    // Red lands at bit 16, green at 8, blue at 0.
    rgb |= Widen(channel, codec.width[c]) << (16 - 8 * c);
  }
  return rgb;
}

namespace {

bool IsX8R8G8B8(const PixelCodec& codec) {
  return codec.bytes == 4 && codec.mask[0] == 0xFF0000u && codec.mask[1] == 0xFF00u &&
         codec.mask[2] == 0xFFu;
}

bool IsR5G6B5(const PixelCodec& codec) {
  return codec.bytes == 2 && codec.mask[0] == 0xF800u && codec.mask[1] == 0x07E0u &&
         codec.mask[2] == 0x001Fu;
}

}  // namespace

void RowToRgb(const PixelCodec& codec, const uint8_t* pixels, uint32_t* rgb, int count) {
  // The screen formats the window system shows most get a loop of their own.
  if (IsX8R8G8B8(codec)) {
    for (int i = 0; i < count; ++i) rgb[i] = LoadPixel(pixels + 4 * i, 4) & 0xFFFFFFu;
  } else if (IsR5G6B5(codec)) {
    for (int i = 0; i < count; ++i) {
      const uint32_t pixel = LoadPixel(pixels + 2 * i, 2);
      const uint32_t r = (pixel >> 11) & 0x1F, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
      // The same bit repetition as Widen, inlined: g = 0x20 gives 0x80 | 0x02 = 0x82.
      rgb[i] = (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
    }
  } else {
    for (int i = 0; i < count; ++i) {
      rgb[i] = PixelToRgb(codec, LoadPixel(pixels + i * codec.bytes, codec.bytes));
    }
  }
}

uint32_t RgbToPixel(const PixelCodec& codec, uint32_t rgb) {
  if (codec.indexed) {
    uint32_t best = 0;
    // Above the largest possible distance, 3 × 255² = 195075, so entry 0 always sets the first
    // best.
    int bestDistance = 1 << 30;
    // Every call scans all 256 palette entries.
    for (uint32_t i = 0; i < 256; ++i) {
      int distance = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = static_cast<int>((rgb >> (16 - 8 * c)) & 0xFFu) -
                      static_cast<int>((codec.palette[i] >> (16 - 8 * c)) & 0xFFu);
        distance += d * d;
      }
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    return best;
  }
  uint32_t pixel = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t channel = (rgb >> (16 - 8 * c)) & 0xFFu;
    // The mask cuts off any bits outside the channel.
    pixel |= (Narrow(channel, codec.width[c]) << codec.shift[c]) & codec.mask[c];
  }
  return pixel;
}

void RowFromRgb(const PixelCodec& codec, const uint32_t* rgb, uint8_t* pixels, int count) {
  if (IsX8R8G8B8(codec)) {
    for (int i = 0; i < count; ++i) StorePixel(pixels + 4 * i, 4, rgb[i] & 0xFFFFFFu);
  } else if (IsR5G6B5(codec)) {
    for (int i = 0; i < count; ++i) {
      const uint32_t c = rgb[i];
      // Keeps the top 5, 6 and 5 bits: 0xF80000 >> 8 is 0xF800 and 0xF8 >> 3 is 0x1F.
      StorePixel(pixels + 2 * i, 2,
                 ((c >> 8) & 0xF800u) | ((c >> 5) & 0x07E0u) | ((c >> 3) & 0x1Fu));
    }
  } else {
    for (int i = 0; i < count; ++i) {
      StorePixel(pixels + i * codec.bytes, codec.bytes, RgbToPixel(codec, rgb[i]));
    }
  }
}

}  // namespace kumo::platform
