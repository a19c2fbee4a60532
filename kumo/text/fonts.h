// Font handles and the default font: creating and releasing fonts with their glyph caches, the
// settings the default font follows, and the font system's start and end with the graphics.
#pragma once

namespace kumo {

// A font from a face (null or empty: the default face), a size in pixels, a thickness (the
// outline weight / 100), a type (0 plain, 1 edged, 2 smooth, 3 smooth edged), a character-set
// index (0 default, 1 Shift-JIS, 2 Hangul) and an edge size; -1 takes the default of each.
// slotIndex and checkNumber are -1 for a new handle, or an old handle's to make it again.
// The handle, or -1 with the reason in the log.
int CreateFontToHandle(const char* face, int size, int thickness, int fontType, int charSetIndex,
                       int edgeSize, int italic, int slotIndex, int checkNumber);
int ReleaseFontHandle(int handle);
void ReleaseAllFonts();

// Makes the font's draw screen if it is marked lost. 0, or -1.
int CreateFontDrawTargets(int handle);

// The face (256 bytes), size and thickness of a font; any output may be none. 0, or -1.
int GetFontInfo(int handle, char* faceOut, int* sizeOut, int* thicknessOut);

// Makes every font again under its old handle value, with an empty cache.
void RestoreAllFonts();

// Releases every font and makes the default font again (with the settings it had, if any).
// 0, or -1 without a graphics system.
int InitFontSystem();
// The graphics' end: the font system once more, then the default font released too.
void EndFontSystem();

// The settings the default font follows.
struct DefaultFontSettings {
  char face[256];
  int size, thickness, fontType, charSetIndex, edgeSize, italic;
};
DefaultFontSettings& DefaultFont();
// Back to size 16, thickness 6, Shift-JIS, edge size 1, the default face, plain, upright.
void ResetDefaultFontSettings();
// The default font's handle, -1 while there is none.
int DefaultFontHandle();

// Makes the default font handle match the settings; nothing when it does already. 0.
int SyncDefaultFont();

}  // namespace kumo
