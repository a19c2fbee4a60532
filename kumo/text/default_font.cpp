// The default font: the settings that the public text operations draw with, the one font kept
// in step with them, and the font system's start and end with the graphics.
#include <cstring>

#include "kumo/core/bodies.h"
#include "kumo/render/display.h"
#include "kumo/support/log.h"
#include "kumo/text/font_record.h"
#include "kumo/text/fonts.h"

namespace kumo {

namespace {

constexpr int kDefaultSize = 16;
constexpr int kDefaultThickness = 6;

// The settings start as the default face, size 16, thickness 6, type 0, character set 1
// (Shift-JIS), edge size 1 and upright. The handle is -1 until a font is made.
struct DefaultFontState {
  DefaultFontSettings settings{"", kDefaultSize, kDefaultThickness, 0, 1, 1, 0};
  int handle = -1;
};

// A function-local static, so the state is built on first use whatever order other globals start
// in.
DefaultFontState& State() {
  static DefaultFontState state;
  return state;
}

// True only when every compared field equals the setting, so any single difference makes
// SyncDefaultFont build a new font.
bool Matches(const FontRecord& font, const DefaultFontSettings& settings) {
  return std::strcmp(font.face, settings.face) == 0 && font.fontType == settings.fontType &&
         font.size == settings.size && font.thickness == settings.thickness &&
         font.charSetIndex == settings.charSetIndex && font.edgeSize == settings.edgeSize &&
         font.italic == settings.italic;
}

}  // namespace

DefaultFontSettings& DefaultFont() { return State().settings; }

void ResetDefaultFontSettings() {
  State().settings = DefaultFontSettings{"", kDefaultSize, kDefaultThickness, 0, 1, 1, 0};
}

int DefaultFontHandle() { return State().handle; }

// Releases the old handle and makes a new one when the record is gone or any setting differs.
// ReleaseFontHandle on -1 only returns -1. The edge size is passed only for an edged type;
// otherwise -1 is passed, which creation turns into 1. A failed creation leaves the handle at -1,
// and the result is 0 either way.
int SyncDefaultFont() {
  DefaultFontState& state = State();
  const FontRecord* font = GetFontRecord(state.handle);
  if (font != nullptr && Matches(*font, state.settings)) return 0;
  ReleaseFontHandle(state.handle);
  const DefaultFontSettings& settings = state.settings;
  const int edgeSize = (settings.fontType & kFontEdged) != 0 ? settings.edgeSize : -1;
  state.handle =
      CreateFontToHandle(settings.face, settings.size, settings.thickness, settings.fontType,
                         settings.charSetIndex, edgeSize, settings.italic, -1, -1);
  return 0;
}

// -1 restores the default. Each setter syncs at once, so the handle follows every change.
int SetDefaultFontSizeBody(int size) {
  DefaultFont().size = size == -1 ? kDefaultSize : size;
  return SyncDefaultFont();
}

int SetDefaultFontWeightBody(int thickness) {
  DefaultFont().thickness = thickness == -1 ? kDefaultThickness : thickness;
  return SyncDefaultFont();
}

int SetDefaultFontStyleBody(int fontType) {
  DefaultFont().fontType = fontType == -1 ? 0 : fontType;
  return SyncDefaultFont();
}

// Reads from the live font rather than the settings, so it fails while no default font exists.
bool GetDefaultFontSizeAndWeight(int* size, int* thickness) {
  return GetFontInfo(State().handle, nullptr, size, thickness) == 0;
}

// Unlike the single setters, this refuses without graphics and leaves the settings untouched.
int SetDefaultFontSizeAndWeight(int size, int thickness) {
  if (IsGraphicsReady() == 0) return -1;
  DefaultFont().size = size == -1 ? kDefaultSize : size;
  DefaultFont().thickness = thickness == -1 ? kDefaultThickness : thickness;
  return SyncDefaultFont();
}

// The current default font's values are copied out before ReleaseAllFonts frees its record.
// Without a font, the remembered -1 values let CreateFontToHandle choose type 0, the system's
// character set and edge size 1.
int InitFontSystem() {
  if (IsGraphicsReady() == 0) return -1;
  LogWrite("フォントの初期化を行います\n");
  LogTabIn();
  DefaultFontState& state = State();
  const FontRecord* font = GetFontRecord(state.handle);
  DefaultFontSettings remembered{"", kDefaultSize, kDefaultThickness, -1, -1, -1, 0};
  if (font != nullptr) {
    std::memcpy(remembered.face, font->face, sizeof remembered.face);
    remembered.size = font->size;
    remembered.thickness = font->thickness;
    remembered.fontType = font->fontType;
    remembered.charSetIndex = font->charSetIndex;
    remembered.edgeSize = font->edgeSize;
    remembered.italic = font->italic;
  }
  ReleaseAllFonts();
  state.handle = CreateFontToHandle(remembered.face, remembered.size, remembered.thickness,
                                    remembered.fontType, remembered.charSetIndex,
                                    remembered.edgeSize, remembered.italic, -1, -1);
  LogTabOut();
  LogWrite("フォントの初期化は正常に終了しました\n");
  return 0;
}

// With graphics ready, the init step frees every other font and remakes the default one. Releasing
// the default font afterwards leaves no font at all.
void EndFontSystem() {
  InitFontSystem();
  ReleaseFontHandle(State().handle);
  State().handle = -1;
}

}  // namespace kumo
