// The font handle table: creating a font with the geometry of its glyph cache, its draw screen,
// releasing it, and making every font again under its old handle.
#include <algorithm>
#include <cstring>

#include "kumo/core/system_record.h"
#include "kumo/image/handle.h"
#include "kumo/platform/outline_fonts.h"
#include "kumo/render/display.h"
#include "kumo/render/display_state.h"
#include "kumo/support/log.h"
#include "kumo/support/tracked_memory.h"
#include "kumo/text/font_record.h"
#include "kumo/text/fonts.h"
#include "kumo/text/glyph_cache.h"

namespace kumo {

namespace {

// Check numbers cycle through 0 to 0x7FF. A handle carries its record's number, so a handle kept
// after its slot is reused stops matching.
constexpr int kCheckNumberLimit = 0x800;
// Past this the cells and the edge stencils grow beyond any use.
constexpr int kMaxEdgeSize = 255;
// The system's numbers for the character sets, by index.
constexpr int kCharSets[] = {1, 128, 129};

// Each slot owns its record or is null. One counter serves every slot.
struct FontTable {
  FontRecord* slots[kFontSlots];
  int checkCounter;
};

FontTable& Table() {
  static FontTable table{};
  return table;
}

// Hands out the counter, then advances it, wrapping from 0x7FF back to 0.
int NextCheckNumber() {
  FontTable& table = Table();
  const int number = table.checkCounter;
  table.checkCounter = number + 1 == kCheckNumberLimit ? 0 : number + 1;
  return number;
}

int FontHandleOf(int slot, int checkNumber) { return MakeHandle(kHandleFont, checkNumber, slot); }

// Frees the outline, the cache pixels, the draw screen and the record, then empties the slot. An
// empty slot is left alone, so a second call does nothing.
void FreeFont(int slot) {
  FontRecord* font = Table().slots[slot];
  if (font == nullptr) return;
  if (font->outline != nullptr) platform::ReleaseOutlineFont(font->outline);
  TrackedFree(font->cachePixels);
  ReleaseMemImg(&font->drawScreen);
  TrackedFree(font);
  Table().slots[slot] = nullptr;
}

// The outline font of the request, trying the fall-backs a face the system cannot make asks for.
platform::OutlineFont* MakeOutline(const FontRecord& font, int charSet) {
  // The weight is thickness times 100, so thickness 6 asks for 600.
  platform::OutlineFontRequest request{font.face, font.size, font.thickness * 100, font.italic != 0,
                                       charSet};
  // A named face is tried with the requested set, then with sets 1 and 128. When the requested set
  // is one of those, it is simply tried twice.
  if (font.face[0] != '\0') {
    for (const int set : {charSet, 1, 128}) {
      request.charSet = set;
      if (platform::OutlineFont* outline = platform::CreateOutlineFont(request)) return outline;
    }
    LogWrite("指定のフォントの作成に失敗しました\n");
    return nullptr;
  }
  // With no face given: a fixed face with the requested set and slant, then set 1 upright, then
  // the system's own default face.
  request.face = "ＭＳ ゴシック";
  if (platform::OutlineFont* outline = platform::CreateOutlineFont(request)) return outline;
  request.charSet = 1;
  request.italic = false;
  if (platform::OutlineFont* outline = platform::CreateOutlineFont(request)) return outline;
  request.face = "";
  if (platform::OutlineFont* outline = platform::CreateOutlineFont(request)) return outline;
  LogWrite("フォントの作成に失敗しました\n");
  return nullptr;
}

// Square cells wide enough for the widest character and tall enough for a line, both with the
// edges; the width a multiple of 8.
void MeasureCells(FontRecord* font) {
  // Example: max char width 15 and no edges gives (15+2+7)/8*8 = 24; height 17 rounds up to 18;
  // the cell is 24.
  const platform::OutlineFontMetrics metrics = platform::ReadOutlineFontMetrics(font->outline);
  const int edges = (font->fontType & kFontEdged) != 0 ? 2 * font->edgeSize : 0;
  const int width = (metrics.maxCharWidth + 2 + edges + 7) / 8 * 8;
  int lineHeight = metrics.height + edges;
  if (lineHeight % 2 != 0) ++lineHeight;
  font->lineHeight = lineHeight;
  font->cellSize = std::max(width, lineHeight);
}

// One column of cells holding about 320 KB at 8 bits per pixel.
int MakeMemoryCache(FontRecord* font) {
  // Example: a 24-pixel cell gives 0x50000 / 576 = 568 slots. Small fonts are capped at 2024
  // cells, and huge ones still get 20.
  const int cell = font->cellSize;
  font->cacheBitsPerPixel = font->fontType == 0 ? 1 : 8;
  font->slotCount =
      std::clamp(kFontCacheBytes / (cell * cell), kMinMemoryCacheSlots, kGlyphSlotLimit);
  font->cacheWidth = cell;
  font->cacheHeight = cell * font->slotCount;
  font->cellsPerColumn = font->slotCount;
  // Plain fonts pack one bit per pixel, so the pitch rounds bits up to bytes: a 24-pixel cell is 3
  // bytes a row, or 24 at 8 bits.
  font->cachePitch = (font->cacheBitsPerPixel * cell + 7) / 8;
  font->cachePixels = static_cast<uint8_t*>(
      TrackedAllocZero(font->cachePitch * font->cacheHeight, __FILE__, __LINE__));
  if (font->cachePixels == nullptr) {
    LogWrite("フォントのキャッシュ用メモリの確保に失敗しました in CreateFontToHandle");
    return -1;
  }
  // The draw screen, as big as the screen, is made when blended text first needs it: fonts
  // made every frame then cost no screen-sized block.
  font->drawScreenLost = 1;
  return 0;
}

// The lost mark is cleared before trying and set again on failure, so the next call retries. The
// screen gets alpha only for smooth fonts.
int MakeDrawScreen(FontRecord* font) {
  if (font->drawScreenLost == 0) return 0;
  font->drawScreenLost = 0;
  ReleaseMemImg(&font->drawScreen);
  const int alpha = (font->fontType & kFontSmooth) != 0 ? 1 : 0;
  if (CreateMemImg(&font->drawScreen, ScreenWidth(), ScreenHeight(), -1, 0, ScreenImageKind(), 0,
                   alpha) != 0) {
    font->drawScreenLost = 1;
    LogWrite("フォント用描画スクリーンの作成に失敗しました\n");
    return -1;
  }
  return 0;
}

}  // namespace

// Valid only when the handle has the font type, its slot is in range and filled, and the record's
// check number equals the handle's id. A released or reused slot fails the last test.
FontRecord* GetFontRecord(int handle) {
  if (handle < 0 || HandleType(handle) != kHandleFont) return nullptr;
  const int slot = HandleIndex(handle);
  if (slot >= kFontSlots) return nullptr;
  FontRecord* font = Table().slots[slot];
  if (font == nullptr || font->checkNumber != HandleId(handle)) return nullptr;
  return font;
}

int IsFontHandleValid(int handle) { return GetFontRecord(handle) != nullptr ? 1 : 0; }

int CreateFontToHandle(const char* face, int size, int thickness, int fontType, int charSetIndex,
                       int edgeSize, int italic, int slotIndex, int checkNumber) {
  if (IsGraphicsReady() == 0) return -1;
  if (fontType == -1) fontType = 0;
  // An edge size above 1 forces the edged bit before validation, so type 2 becomes 3. A negative
  // edge size becomes 1.
  if (edgeSize > 1) fontType |= kFontEdged;
  if (edgeSize < 0) edgeSize = 1;
  if (size == -1) size = 16;
  if (thickness == -1) thickness = 6;
  if (charSetIndex == -1) charSetIndex = System().oemCodePage;
  if (fontType < 0 || fontType > 3 || charSetIndex < 0 || charSetIndex > 2 ||
      edgeSize > kMaxEdgeSize ||
      (face != nullptr && std::strlen(face) >= sizeof FontRecord::face)) {
    LogWriteFormat("フォントの設定が異常です 種類 %d 文字セット %d 縁の太さ %d", fontType,
                   charSetIndex, edgeSize);
    return -1;
  }

  FontTable& table = Table();
  // -1 takes the first empty slot. An explicit slot must be in range and empty, as when
  // RestoreAllFonts refills the slot it has just freed.
  if (slotIndex == -1) {
    slotIndex = 0;
    while (slotIndex < kFontSlots && table.slots[slotIndex] != nullptr) ++slotIndex;
    if (slotIndex == kFontSlots) {
      LogWriteFormat("作成できるフォントハンドル数 %d の限界を超えました", kFontSlots);
      return -1;
    }
  } else if (slotIndex < 0 || slotIndex >= kFontSlots || table.slots[slotIndex] != nullptr) {
    return -1;
  }

  auto* font = static_cast<FontRecord*>(TrackedAllocZero(sizeof(FontRecord), __FILE__, __LINE__));
  if (font == nullptr) {
    LogWrite("フォント管理用メモリ領域の確保に失敗しました\n");
    return -1;
  }
  // The record sits in its slot before the outline and cache exist, so FreeFont can undo a
  // part-made font on any later failure.
  table.slots[slotIndex] = font;

  // At 8-bit colour the smooth bit is dropped, so such fonts cache one bit per pixel.
  if (ScreenColorDepth() == 8) fontType &= ~kFontSmooth;
  font->edgeSize = edgeSize;
  font->fontType = fontType;
  font->size = size;
  font->thickness = thickness;
  font->italic = italic;
  // A given check number is masked into range (0x801 becomes 1), which lets a remade font keep its
  // old handle value.
  font->checkNumber =
      checkNumber != -1 ? (checkNumber & (kCheckNumberLimit - 1)) : NextCheckNumber();
  const int handle = FontHandleOf(slotIndex, font->checkNumber);
  // The length check above guarantees the face fits the record.
  if (face != nullptr) std::strcpy(font->face, face);

  font->outline = MakeOutline(*font, kCharSets[charSetIndex]);
  if (font->outline == nullptr) {
    FreeFont(slotIndex);
    return -1;
  }
  MeasureCells(font);
  // The texture cache comes with the hardware drawing path; until then every font draws from
  // its memory cache.
  if (MakeMemoryCache(font) != 0) {
    FreeFont(slotIndex);
    return -1;
  }
  // The reset must follow MakeMemoryCache because it numbers the slots up to slotCount.
  ResetGlyphCache(handle);
  font->charSetIndex = charSetIndex;
  return handle;
}

int ReleaseFontHandle(int handle) {
  if (GetFontRecord(handle) == nullptr) return -1;
  FreeFont(HandleIndex(handle));
  return 0;
}

int CreateFontDrawTargets(int handle) {
  FontRecord* font = GetFontRecord(handle);
  return font != nullptr ? MakeDrawScreen(font) : -1;
}

int GetFontInfo(int handle, char* faceOut, int* sizeOut, int* thicknessOut) {
  const FontRecord* font = GetFontRecord(handle);
  if (font == nullptr) return -1;
  if (faceOut != nullptr) std::memcpy(faceOut, font->face, sizeof font->face);
  if (sizeOut != nullptr) *sizeOut = font->size;
  if (thicknessOut != nullptr) *thicknessOut = font->thickness;
  return 0;
}

// Each font's values are copied out before FreeFont releases the record. The font is then made
// again in the same slot with the same check number, so held handles keep working if creation
// succeeds; a failure leaves the slot empty.
void RestoreAllFonts() {
  for (int slot = 0; slot < kFontSlots; ++slot) {
    const FontRecord* font = Table().slots[slot];
    if (font == nullptr) continue;
    char face[sizeof font->face];
    std::memcpy(face, font->face, sizeof face);
    const int checkNumber = font->checkNumber, fontType = font->fontType;
    const int charSetIndex = font->charSetIndex, size = font->size;
    const int thickness = font->thickness, edgeSize = font->edgeSize, italic = font->italic;
    FreeFont(slot);
    CreateFontToHandle(face, size, thickness, fontType, charSetIndex, edgeSize, italic, slot,
                       checkNumber);
  }
}

// Every handle held elsewhere, the default font's included, stops being valid.
void ReleaseAllFonts() {
  for (int slot = 0; slot < kFontSlots; ++slot) FreeFont(slot);
}

}  // namespace kumo
