// Runs of text: the characters split and cached in one batch, then measured or drawn.
#include "kumo/text/text_run.h"

#include <cstring>

#include "kumo/core/bodies.h"
#include "kumo/image/color_format.h"
#include "kumo/render/display.h"
#include "kumo/render/draw_state.h"
#include "kumo/text/glyph_cache.h"

namespace kumo {

namespace {

uint32_t RunPixel(const MEMIMG& target, int color) {
  int red = 0, green = 0, blue = 0;
  GetColorRGB(static_cast<uint32_t>(color), &red, &green, &blue);
  const uint32_t brightness = gDrawState.brightness;
  red = static_cast<int>(brightness >> 16 & 0xFF) * red / 255;
  green = static_cast<int>(brightness >> 8 & 0xFF) * green / 255;
  blue = static_cast<int>(brightness & 0xFF) * blue / 255;
  // Palette images hold the screen's palette indexes.
  if (target.usesPalette != 0) return static_cast<uint32_t>(MakeColorBody(red, green, blue)) & 0xFF;
  const ColorFormat& format = *target.format;
  return ColorToPixel(format, red, green, blue, 255) & ~ColorToPixel(format, 0, 0, 0, 255);
}

}  // namespace

GlyphColors TextRunColors(const MEMIMG& target, int color, int edgeColor) {
  return {RunPixel(target, color), RunPixel(target, edgeColor)};
}

int RenderTextRun(int draw, int x, int y, const char* text, int color, MEMIMG* target,
                  const Rect& clip, int fontHandle, int edgeColor, int byteLimit,
                  TextSize* sizeOut) {
  if (IsGraphicsReady() == 0) return -1;
  FontRecord* font = GetFontRecord(fontHandle);
  if (font == nullptr) return -1;
  if (text == nullptr || text[0] == '\0') {
    if (sizeOut != nullptr) *sizeOut = {0, font->lineHeight};
    return 0;
  }
  const bool drawing = draw != 0 && target != nullptr;
  const GlyphColors colors = drawing ? TextRunColors(*target, color, edgeColor) : GlyphColors{};
  // A long text goes in runs of up to kRunCharacters characters, each split and cached in one
  // batch, so that every character of it is measured and drawn.
  const int length = static_cast<int>(std::strlen(text));
  const int limit = byteLimit < 0 || byteLimit > length ? length : byteLimit;
  int pen = 0;
  for (int offset = 0; offset < limit;) {
    TextChar characters[kRunCharacters];
    int count = 0;
    SplitTextChars(fontHandle, text + offset, limit - offset, characters, &count);
    for (int i = 0; i < count; ++i) {
      const TextChar& character = characters[i];
      const GlyphSlot* slot = FindGlyph(fontHandle, font, character);
      if (drawing && !IsSpaceChar(character) && (slot->width != 0 || slot->height != 0)) {
        PutGlyph(target, clip, *font, *slot, x + pen + slot->xOffset, y + slot->yOffset, colors);
      }
      pen += slot->advance;
      offset += character.bytes[1] != 0 ? 2 : 1;
    }
  }
  if (sizeOut != nullptr) *sizeOut = {pen, font->lineHeight};
  return pen;
}

}  // namespace kumo
