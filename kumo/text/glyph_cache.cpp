// The glyph cache: a code table from character to slot, and slots taken in ring order.
#include "kumo/text/glyph_cache.h"

#include <cstring>

#include "kumo/core/fatal_exit.h"
#include "kumo/platform/outline_fonts.h"
#include "kumo/render/display.h"
#include "kumo/support/log.h"
#include "kumo/support/strings.h"
#include "kumo/text/glyph_cells.h"

namespace kumo {

namespace {

// The code given to the outline font: the single byte, or lead times 256 plus trail. Bytes 0x82
// 0xA0 give 0x82A0, the reverse of GlyphKey's order.
uint32_t OutlineCode(const TextChar& character) {
  return character.bytes[1] == 0 ? character.bytes[0]
                                 : character.bytes[0] * 256u + character.bytes[1];
}

// Takes the next slot in the ring for a character, evicting the glyph it held.
GlyphSlot* TakeSlot(FontRecord* font, const TextChar& character) {
  // Slots are taken in ring order whatever their use, so the oldest rasterised glyph is evicted.
  // Clearing its code entry makes later lookups render it again.
  GlyphSlot* slot = &font->slots[font->nextSlot];
  if (slot->inUse != 0) {
    slot->code->present = 0;
    slot->code->slot = nullptr;
    slot->inUse = 0;
  }
  // Entry and slot point at each other so that an eviction can find and clear the entry.
  GlyphCodeEntry* code = &font->codes[GlyphKey(character.bytes)];
  code->present = 1;
  code->slot = slot;
  slot->code = code;
  slot->inUse = 1;
  return slot;
}

void RenderGlyph(FontRecord* font, const TextChar& character, int ascent, GlyphSlot* slot) {
  const int cell = font->cellSize;
  // The memory cache is one column of cells.
  uint8_t* cellRows =
      font->cachePixels + static_cast<size_t>(slot->slotIndex) * cell * font->cachePitch;
  // The cell is wiped first so that pixels of the evicted glyph cannot show around a smaller one.
  std::memset(cellRows, 0, static_cast<size_t>(cell) * font->cachePitch);
  // Smooth fonts ask for 17 coverage levels; the others ask for plain ink.
  const platform::GlyphForm form = (font->fontType & kFontSmooth) != 0
                                       ? platform::GlyphForm::kLevels17
                                       : platform::GlyphForm::kInk;
  platform::GlyphBitmap glyph{};
  const bool drawn =
      platform::RenderOutlineGlyph(font->outline, OutlineCode(character), form, &glyph);
  if (IsSpaceChar(character) || !drawn) {
    // A character the face lacks (or bytes that are no character) leaves a gap: half the size
    // for one byte, the size for two.
    int advance = glyph.cellIncrementX;
    if (!drawn) {
      LogWriteFormat("文字コード 0x%X のグリフがフォントにありません", OutlineCode(character));
      advance = character.bytes[1] == 0 ? font->size / 2 : font->size;
    }
    slot->advance = static_cast<int16_t>(advance);
    slot->width = slot->height = 0;
    slot->xOffset = slot->yOffset = 0;
  } else {
    int width, height;
    RasteriseGlyph(glyph, font->fontType, font->edgeSize, {cellRows, font->cachePitch, cell},
                   &width, &height);
    slot->xOffset = static_cast<int16_t>(glyph.originX);
    // The glyph origin is measured from the baseline; subtracting it from the ascent gives the
    // distance from the line's top.
    slot->yOffset = static_cast<int16_t>(ascent - glyph.originY);
    slot->width = static_cast<int16_t>(width);
    slot->height = static_cast<int16_t>(height);
    slot->advance = static_cast<int16_t>(glyph.cellIncrementX);
  }
  // Edged fonts widen every advance by an edge on each side. An empty picture, such as a space or
  // a gap, keeps a zero size.
  if ((font->fontType & kFontEdged) != 0) {
    slot->advance = static_cast<int16_t>(slot->advance + 2 * font->edgeSize);
    if (slot->width != 0 || slot->height != 0) {
      slot->width = static_cast<int16_t>(slot->width + 2 * font->edgeSize);
      slot->height = static_cast<int16_t>(slot->height + 2 * font->edgeSize);
    }
  }
  // The ring wraps at slotCount, so the spare slot after the last cell is never taken.
  if (++font->nextSlot == font->slotCount) font->nextSlot = 0;
}

}  // namespace

// Every entry and slot is emptied, slot i gets cell i, and the spare slot is marked -1. slotCount
// must already be set.
int ResetGlyphCache(int handle) {
  FontRecord* font = GetFontRecord(handle);
  if (font == nullptr) return -1;
  std::memset(font->codes, 0, sizeof font->codes);
  std::memset(font->slots, 0, sizeof font->slots);
  for (int i = 0; i < font->slotCount; ++i) font->slots[i].slotIndex = i;
  font->slots[font->slotCount].slotIndex = -1;
  font->nextSlot = 0;
  return 0;
}

// Splits up to byteLimit bytes (negative or too large means the whole string) into at most
// kRunCharacters characters. They go into outList, or into a shared static list when none is
// given. Uncached characters are rendered in one batch.
int SplitTextChars(int handle, const char* text, int byteLimit, TextChar* outList, int* outCount) {
  FontRecord* font = GetFontRecord(handle);
  if (font == nullptr || text == nullptr) return -1;
  static TextChar ownList[kRunCharacters];
  if (outList == nullptr) outList = ownList;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  // Hangul texts take every byte from 0x80 up as a lead byte.
  const CharacterSet set =
      font->charSetIndex == 2 ? CharacterSet::AllHighBytes : CharacterSet::ShiftJis;
  const int length = static_cast<int>(std::strlen(text));
  const int limit = byteLimit < 0 || byteLimit > length ? length : byteLimit;
  TextChar batch[kRunCharacters];
  int count = 0, missing = 0;
  for (int i = 0; i < limit && count < kRunCharacters;) {
    TextChar character{{bytes[i], 0, 0}};
    // A lead byte takes the byte after it, unless the text ends there.
    if (IsLeadByte(bytes[i], set) && bytes[i + 1] != 0) {
      character.bytes[1] = bytes[i + 1];
      i += 2;
    } else {
      i += 1;
    }
    outList[count++] = character;
    // The batch is capped at slotCount, since more would evict glyphs of the same batch.
    if (font->codes[GlyphKey(character.bytes)].present == 0 && missing < kRunCharacters &&
        missing < font->slotCount) {
      batch[missing++] = character;
    }
  }
  if (missing > 0) RenderGlyphs(handle, missing, batch);
  if (outCount != nullptr) *outCount = count;
  return 0;
}

GlyphSlot* RenderGlyphs(int handle, int count, const TextChar* characters) {
  FontRecord* font = GetFontRecord(handle);
  if (font == nullptr || IsGraphicsReady() == 0) return nullptr;
  // The ascent is read once for the whole batch.
  const int ascent = platform::ReadOutlineFontMetrics(font->outline).ascent;
  GlyphSlot* slot = nullptr;
  for (int i = 0; i < count; ++i) {
    slot = TakeSlot(font, characters[i]);
    RenderGlyph(font, characters[i], ascent, slot);
  }
  // The last slot filled, or null when the count is 0.
  return slot;
}

// Cached characters come straight from the code table. Otherwise one glyph is rendered now, and a
// null result (no record or no graphics) goes to FatalExit.
GlyphSlot* FindGlyph(int handle, FontRecord* font, const TextChar& character) {
  const GlyphCodeEntry& code = font->codes[GlyphKey(character.bytes)];
  if (code.present != 0) return code.slot;
  GlyphSlot* slot = RenderGlyphs(handle, 1, &character);
  if (slot == nullptr) FatalExit("テキストキャッシュの作成に失敗しました");
  return slot;
}

}  // namespace kumo
