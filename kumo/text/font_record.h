// The font record: one outline font at one size, thickness and style, with its glyph cache (the
// slots, the character lookup and the cache image the glyphs are rasterised into).
#pragma once

#include <cstdint>

#include "kumo/kumo.h"
#include "kumo/render/mem_img.h"

namespace kumo {

namespace platform {
struct OutlineFont;
}

constexpr int kFontSlots = 40;
constexpr int kGlyphSlotLimit = 2024;     // cells a cache may have
constexpr int kGlyphCodes = 65536;        // character keys: first byte + 256 x second byte
constexpr int kFontCacheBytes = 0x50000;  // the memory cache's cells, at 8 bits per pixel
constexpr int kMinMemoryCacheSlots = 20;

// Font types: bit 0 edged, bit 1 smooth.
constexpr int kFontEdged = 1;
constexpr int kFontSmooth = 2;

struct GlyphCodeEntry;

struct GlyphSlot {
  int16_t inUse;
  int16_t xOffset;        // from the pen to the picture's left edge
  int16_t yOffset;        // from the top of the line to the picture's top edge
  int16_t advance;        // how far the pen moves on
  int32_t slotIndex;      // the cell this slot owns; -1 for the spare slot after the last
  int16_t width, height;  // the picture; for edged fonts both edges included
  GlyphCodeEntry* code;   // the lookup entry that points here
};

struct GlyphCodeEntry {
  int32_t present;
  GlyphSlot* slot;
};

struct FontRecord {
  int32_t checkNumber;
  GlyphSlot slots[kGlyphSlotLimit + 1];
  GlyphCodeEntry codes[kGlyphCodes];
  int nextSlot;   // the slot the next rasterised glyph takes: a ring over the slots
  int slotCount;  // cells of the cache

  // The memory cache: one column of square cells.
  uint8_t* cachePixels;
  int cachePitch;
  int cacheBitsPerPixel;  // 1 (plain) or 8

  char face[256];  // empty for the default face
  int thickness;   // the outline weight is thickness x 100
  int size;        // character height in pixels
  int lineHeight;
  int italic;
  int cellSize;  // width and height of a cell
  platform::OutlineFont* outline;
  int fontType;
  int charSetIndex;  // 0 default, 1 Shift-JIS, 2 Hangul
  int edgeSize;

  int cacheWidth, cacheHeight;
  int cellsPerColumn;

  // Where blended text is drawn before it goes onto the target; made again while marked lost.
  int drawScreenLost;
  MEMIMG drawScreen;
};

// The record of a valid font handle, else none.
FontRecord* GetFontRecord(int handle);
// 1 for a valid font handle, else 0.
int IsFontHandleValid(int handle);

// The lookup key of a character entry (first byte, second byte or 0).
inline int GlyphKey(const uint8_t* character) { return character[0] + 256 * character[1]; }

}  // namespace kumo
