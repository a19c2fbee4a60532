// Drawing and measuring text on the current draw target: plain text written straight into the
// target's pixels, blended or smooth text through the font's draw screen.
#include "kumo/text/print_text.h"

#include <algorithm>

#include "kumo/core/bodies.h"
#include "kumo/core/window.h"
#include "kumo/image/graph_handles.h"
#include "kumo/render/blits.h"
#include "kumo/render/display.h"
#include "kumo/render/draw_state.h"
#include "kumo/render/draw_target.h"
#include "kumo/render/mask_screen.h"
#include "kumo/render/surface_draw.h"
#include "kumo/support/log.h"
#include "kumo/text/font_record.h"
#include "kumo/text/fonts.h"
#include "kumo/text/text_run.h"

namespace kumo {

namespace {

Rect Intersection(Rect a, const Rect& b) {
  ClipRectBody(&a, &b);
  return a;
}

bool IsEmpty(const Rect& rect) { return rect.left >= rect.right || rect.top >= rect.bottom; }

// Runs draw(image, originX, originY, clip) on the current target's pixels over `rect`: the
// target's memory image (or the mask screen's work image), or a view of its surface locked over
// `rect` clipped to the draw area. Positions on the image are target positions minus the origin.
template <typename Draw>
int OnTargetPixels(const Rect& rect, Draw draw) {
  const Rect& area = gDrawState.drawArea;
  if (MaskScreenInUse() != 0) return draw(MaskWorkImage(), 0, 0, area);
  if (MEMIMG* image = CurrentDrawTarget().image) return draw(image, 0, 0, area);
  const Rect locked = Intersection(rect, area);
  if (IsEmpty(locked)) return 0;
  SurfaceDraw view;
  if (BeginTargetDraw(locked, &view) != 0) return -1;
  const int result = draw(&view.target, view.originX, view.originY,
                          Rect{0, 0, view.target.width, view.target.height});
  EndSurfaceDraw(&view);
  return result;
}

// Blended text: drawn into the font's draw screen over a background of the colour key (or of
// alpha 0), then put on the target in one draw under the blend mode.
int PrintThroughDrawScreen(int x, int y, const char* text, int color, int handle, int edgeColor,
                           const TextSize& size) {
  if (CreateFontDrawTargets(handle) != 0) return -1;
  FontRecord* font = GetFontRecord(handle);
  MEMIMG* screen = &font->drawScreen;
  const SavedDrawArea saved = SaveDrawArea();
  const uint32_t brightness = gDrawState.brightness;
  const Rect area =
      Intersection({0, 0, size.width, size.height}, {0, 0, screen->width, screen->height});
  SetDrawArea(area);
  if (screen->hasAlpha != 0) {
    screen->colorKey = 0;
  } else {
    // The key must differ from every colour the text writes, or those pixels would vanish.
    const GlyphColors colors = TextRunColors(*screen, color, edgeColor);
    const uint32_t pixelMask = MemImgBytesPerPixel(*screen) == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    while (screen->colorKey == colors.text || screen->colorKey == colors.edge) {
      screen->colorKey = (screen->colorKey + 1) & pixelMask;
    }
  }
  FillMemImg(screen, &area, screen->colorKey);
  if (RenderTextRun(1, 0, 0, text, color, screen, area, handle, edgeColor, -1, nullptr) == -1) {
    RestoreDrawArea(saved);
    return -1;
  }
  SetBrightnessColor(0xFFFFFF);
  const Rect placed = Intersection(saved.area, {x, y, x + size.width, y + size.height});
  SetDrawArea(placed);
  const int result =
      IsEmpty(placed) ? 0 : OnTargetPixels(placed, [&](MEMIMG* image, int ox, int oy, const Rect&) {
        PutMemImg(image, *screen, x - ox, y - oy, 1, nullptr);
        return 0;
      });
  RestoreDrawArea(saved);
  SetBrightnessColor(brightness);
  return result;
}

int PrintBySoftware(int x, int y, const char* text, int color, int handle, int edgeColor) {
  if (IsGraphicsReady() == 0) return -1;
  TextSize size{};
  RenderTextRun(0, 0, 0, text, color, nullptr, {}, handle, edgeColor, -1, &size);
  const FontRecord* font = GetFontRecord(handle);
  const bool smooth = (font->fontType & kFontSmooth) != 0;
  const int mode = gDrawState.blendMode;
  const bool blended = mode != 0 && !(mode == 1 && gDrawState.blendParam == 255);
  if (ScreenColorDepth() != 8 && (smooth || blended)) {
    return PrintThroughDrawScreen(x, y, text, color, handle, edgeColor, size);
  }
  // Glyphs may reach a cell beyond the run's box on every side.
  const int cell = font->cellSize;
  const Rect reach = {x - cell, y - cell, x + size.width + cell, y + size.height + cell};
  return OnTargetPixels(reach, [&](MEMIMG* image, int ox, int oy, const Rect& clip) {
    return RenderTextRun(1, x - ox, y - oy, text, color, image, clip, handle, edgeColor, -1,
                         nullptr) == -1
               ? -1
               : 0;
  });
}

}  // namespace

int PrintTextWithFont(int x, int y, const char* text, int color, int handle, int edgeColor) {
  if (text == nullptr || text[0] == '\0' || gDrawState.drawAreaEmpty != 0 ||
      GraphicsSettings().suspended != 0) {
    return 0;
  }
  if (GetFontRecord(handle) == nullptr) {
    LogWrite("フォントハンドル値が異常です\n");
    return -1;
  }
  WaitWhileInactive();
  // The pause may have released the font or emptied the draw area.
  const FontRecord* font = GetFontRecord(handle);
  if (font == nullptr) return -1;
  if (gDrawState.drawAreaEmpty != 0) return 0;
  const bool masked = MaskScreenInUse() != 0;
  const bool softwareFront = IsSoftwareRender() != 0 && ScreenColorDepth() != 8 &&
                             CurrentDrawTarget().target == kFrontBuffer;
  Rect region{};
  if (masked || softwareFront) {
    region = {x, y, gDrawState.drawArea.right, y + std::max(font->size + 3, font->lineHeight)};
    if (x >= region.right) return 0;
  }
  if (masked) MaskBeforeDraw(region);
  if (softwareFront) ReadFrontToMemImg();
  const int result = PrintBySoftware(x, y, text, color, handle, edgeColor);
  if (masked) MaskAfterDraw(region);
  if (softwareFront) UpdateFrontRect(region);
  return result;
}

int PrintTextBody(int x, int y, const char* text, int color, int edgeColor) {
  SyncDefaultFont();
  return PrintTextWithFont(x, y, text, color, DefaultFontHandle(), edgeColor);
}

int MeasureTextBody(const char* text, int length, int) {
  SyncDefaultFont();
  return RenderTextRun(0, 0, 0, text, 0, nullptr, {}, DefaultFontHandle(), 0, length, nullptr);
}

}  // namespace kumo
