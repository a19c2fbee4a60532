// The glyph cache of a font: splitting texts into characters, finding each character's cell,
// and rasterising the missing ones through the outline font into cells, oldest cell first.
#pragma once

#include <cstdint>

#include "kumo/text/font_record.h"

namespace kumo {

// Characters a run of text holds; a longer text is cut after this many.
constexpr int kRunCharacters = 256;

// One character of a split text: first byte, second byte (0 for a one-byte character), 0.
struct TextChar {
  uint8_t bytes[3];
};

// The one-byte and the full-width space: an advance, no picture.
inline bool IsSpaceChar(const TextChar& character) {
  return (character.bytes[0] == 0x20 && character.bytes[1] == 0) ||
         (character.bytes[0] == 0x81 && character.bytes[1] == 0x40);
}

// Forgets every cached glyph. 0, or -1 for an invalid handle.
int ResetGlyphCache(int handle);

// Splits the first `byteLimit` bytes of `text` (-1: all of it) into at most kRunCharacters
// characters in `outList` (none: a list of the cache's own) and rasterises the uncached ones in
// one batch. `outCount` (may be none) receives the number of characters. 0, or -1 for an invalid
// handle or no text.
int SplitTextChars(int handle, const char* text, int byteLimit, TextChar* outList, int* outCount);

// Rasterises `count` characters into cells; the slot of the last one, or none for an invalid
// handle or no graphics system.
GlyphSlot* RenderGlyphs(int handle, int count, const TextChar* characters);

// The slot holding a character's glyph, rasterised on the spot when it is not cached.
GlyphSlot* FindGlyph(int handle, FontRecord* font, const TextChar& character);

}  // namespace kumo
