// Fonts, their glyph caches and text on the draw target, in a running library: full screen at
// 640 x 480 x 16 unless a test says otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kumo/core/bodies.h"
#include "kumo/image/graph_handles.h"
#include "kumo/platform/outline_fonts.h"
#include "kumo/render/display.h"
#include "kumo/render/draw_state.h"
#include "kumo/render/draw_target.h"
#include "kumo/text/font_record.h"
#include "kumo/text/fonts.h"
#include "kumo/text/print_text.h"
#include "kumo/text/text_run.h"
#include "tests/platform/display_fixture.h"
#include "tests/render/draw_fixture.h"
#include "tests/runtime/library_fixture.h"

namespace {

using kumo::FontRecord;
using kumo::GetFontRecord;
using kumo::draw_test::SetStorePixel;
using kumo::graph_test::StorePixel;
namespace platform = kumo::platform;

constexpr uint32_t kWhite16 = 0xFFFF;
constexpr uint32_t kBackground16 = 0x0010;  // a dark blue no text colour of these tests uses

class TextTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    ASSERT_EQ(InitLibrary(), 0);
  }

  static int NewFont(int size, int fontType, int edgeSize = -1) {
    return Locked([&] {
      return kumo::CreateFontToHandle(nullptr, size, -1, fontType, -1, edgeSize, 0, -1, -1);
    });
  }

  // A graphic of the screen's format filled with the background, selected as the draw target.
  static int Canvas(int width, int height) {
    const int graph = kumo::MakeBlankGraph(width, height, 0, 0, 0);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) SetStorePixel(graph, x, y, kBackground16);
    }
    EXPECT_EQ(SetDrawTarget(graph), 0);
    return graph;
  }

  struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // inclusive; right -1: empty
    int count = 0;
  };

  // Where the canvas differs from its background.
  static Box Drawn(int graph, int width, int height) {
    Box box;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (StorePixel(graph, x, y) == kBackground16) continue;
        ++box.count;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }

  // The advance the outline service gives a character of the default face.
  static int Increment(int size, int weight, uint32_t code) {
    platform::OutlineFont* font =
        platform::CreateOutlineFont({"ＭＳ ゴシック", size, weight, false, 128});
    platform::GlyphBitmap glyph{};
    EXPECT_TRUE(platform::RenderOutlineGlyph(font, code, platform::GlyphForm::kInk, &glyph));
    platform::ReleaseOutlineFont(font);
    return glyph.cellIncrementX;
  }
};

TEST_F(TextTest, TheTableHoldsFortyFontsAndRefusesTheFortyFirst) {
  std::vector<int> made;
  for (int handle; (handle = NewFont(12, 0)) != -1;) made.push_back(handle);
  // The default font and the on-screen log's font take two of the forty.
  EXPECT_EQ(made.size(), 38u);
  const auto lines = LogLines();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "作成できるフォントハンドル数 40 の限界を超えました"),
      lines.end());
  for (const int handle : made) {
    EXPECT_EQ(handle & 0x78000000, 0x20000000);
    EXPECT_EQ(Locked([&] { return kumo::ReleaseFontHandle(handle); }), 0);
  }
}

TEST_F(TextTest, AStaleHandleIsRefusedAndCheckNumbersWrapAfter2047) {
  const int first = NewFont(12, 0);
  ASSERT_NE(first, -1);
  Locked([&] { return kumo::ReleaseFontHandle(first); });
  int handle = NewFont(12, 0);
  EXPECT_EQ(handle & 0xFFFF, first & 0xFFFF);  // the same slot, another check number
  EXPECT_EQ(kumo::IsFontHandleValid(first), 0);
  EXPECT_EQ(kumo::IsFontHandleValid(handle), 1);
  EXPECT_EQ(Locked([&] { return kumo::ReleaseFontHandle(first); }), -1);
  while ((handle >> 16 & 0x7FF) != 0x7FF) {
    Locked([&] { return kumo::ReleaseFontHandle(handle); });
    handle = NewFont(12, 0);
  }
  Locked([&] { return kumo::ReleaseFontHandle(handle); });
  EXPECT_EQ(NewFont(12, 0) >> 16 & 0x7FF, 0);
}

// Cells are squares wide enough for the widest character and tall enough for the line, with
// the edges; the memory cache holds about 320 KB of them at 8 bits per pixel.
TEST_F(TextTest, CreationNormalisesTheTypeAndSizesTheCacheFromTheMetrics) {
  struct Case {
    int size, fontType, edgeSize;
    int wantType, wantBits;
  };
  for (const Case c : {Case{16, 0, -1, 0, 1}, Case{16, 0, 3, 1, 8}, Case{20, 2, -1, 2, 8},
                       Case{100, 1, -1, 1, 8}, Case{300, 3, 2, 3, 8}}) {
    SCOPED_TRACE(c.size * 10 + c.fontType);
    const int handle = NewFont(c.size, c.fontType, c.edgeSize);
    const FontRecord* font = GetFontRecord(handle);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->fontType, c.wantType);
    EXPECT_EQ(font->cacheBitsPerPixel, c.wantBits);
    platform::OutlineFont* outline =
        platform::CreateOutlineFont({"ＭＳ ゴシック", c.size, 600, false, 128});
    const platform::OutlineFontMetrics metrics = platform::ReadOutlineFontMetrics(outline);
    platform::ReleaseOutlineFont(outline);
    const int edges = (c.wantType & 1) != 0 ? 2 * font->edgeSize : 0;
    const int width = (metrics.maxCharWidth + 2 + edges + 7) / 8 * 8;
    const int line = (metrics.height + edges + 1) / 2 * 2;
    EXPECT_EQ(font->lineHeight, line);
    EXPECT_EQ(font->cellSize, std::max(width, line));
    EXPECT_EQ(font->slotCount, std::clamp(0x50000 / (font->cellSize * font->cellSize), 20, 2024));
    EXPECT_EQ(font->cacheHeight, font->cellSize * font->slotCount);
    Locked([&] { return kumo::ReleaseFontHandle(handle); });
  }
}

TEST_F(TextTest, RestoringFontsKeepsEveryHandleAndEmptiesTheCaches) {
  const int a = NewFont(12, 0), b = NewFont(30, 1), c = NewFont(40, 3);
  ASSERT_EQ(PrintText(0, 0, "abc", kWhite16, 0), 0);
  EXPECT_GT(GetFontRecord(kumo::DefaultFontHandle())->nextSlot, 0);
  const int defaultFont = kumo::DefaultFontHandle();
  Locked([] {
    kumo::RestoreAllFonts();
    return 0;
  });
  for (const int handle : {a, b, c, defaultFont}) {
    EXPECT_EQ(kumo::IsFontHandleValid(handle), 1);
  }
  EXPECT_EQ(GetFontRecord(defaultFont)->nextSlot, 0);
  EXPECT_EQ(GetFontRecord(c)->fontType, 3);
}

TEST_F(TextTest, TheDefaultFontFollowsItsSettingsAndIsKeptWhileTheyStay) {
  const int first = kumo::DefaultFontHandle();
  ASSERT_NE(first, -1);
  EXPECT_EQ(SetDefaultFontSize(16), 0);
  EXPECT_EQ(SetDefaultFontWeight(6), 0);
  EXPECT_EQ(SetDefaultFontStyle(0), 0);
  EXPECT_EQ(kumo::DefaultFontHandle(), first);
  EXPECT_EQ(Locked(kumo::SyncDefaultFont), 0);
  EXPECT_EQ(kumo::DefaultFontHandle(), first);

  EXPECT_EQ(SetDefaultFontSize(30), 0);
  const int resized = kumo::DefaultFontHandle();
  EXPECT_NE(resized, first);
  int size = 0, thickness = 0;
  EXPECT_EQ(kumo::GetFontInfo(resized, nullptr, &size, &thickness), 0);
  EXPECT_EQ(size, 30);
  EXPECT_EQ(thickness, 6);
  EXPECT_EQ(SetDefaultFontStyle(1), 0);
  EXPECT_EQ(GetFontRecord(kumo::DefaultFontHandle())->fontType, 1);

  // A screen-mode change makes every font again and gives the default font its size back.
  EXPECT_EQ(SetDefaultFontWeight(9), 0);
  EXPECT_EQ(ChangeWindowMode(1), 0);
  EXPECT_EQ(kumo::GetFontInfo(kumo::DefaultFontHandle(), nullptr, &size, &thickness), 0);
  EXPECT_EQ(size, 30);
  EXPECT_EQ(thickness, 9);
  EXPECT_EQ(SetDefaultFontSize(-1), 0);
  EXPECT_EQ(GetFontRecord(kumo::DefaultFontHandle())->size, 16);
}

TEST_F(TextTest, ASecondDrawOfTheSameTextRasterisesNothing) {
  Canvas(200, 40);
  ASSERT_EQ(PrintText(0, 0, "Abc Ab", kWhite16, 0), 0);
  const FontRecord* font = GetFontRecord(kumo::DefaultFontHandle());
  // A, b, c, the space, and A and b once more: a batch keeps its duplicates.
  EXPECT_EQ(font->nextSlot, 6);
  ASSERT_EQ(PrintText(0, 20, "Abc Ab", kWhite16, 0), 0);
  EXPECT_EQ(font->nextSlot, 6);
  EXPECT_EQ(font->codes['A'].slot, &font->slots[4]);
}

// Slots are taken in ring order: with more distinct characters than cells the oldest glyph goes,
// and comes back at its next use in the slot after the last one taken.
TEST_F(TextTest, MoreDistinctCharactersThanCellsEvictTheOldestInRingOrder) {
  const int handle = NewFont(300, 0);
  FontRecord* font = GetFontRecord(handle);
  ASSERT_EQ(font->slotCount, 20);
  const auto measure = [&](const char* text) {
    return Locked(
        [&] { return kumo::RenderTextRun(0, 0, 0, text, 0, nullptr, {}, handle, 0, -1, nullptr); });
  };
  // The batch fills the twenty cells; the 21st character then takes the first one.
  ASSERT_GT(measure("ABCDEFGHIJKLMNOPQRSTU"), 0);
  EXPECT_EQ(font->nextSlot, 1);
  EXPECT_EQ(font->codes['A'].present, 0);
  EXPECT_EQ(font->codes['U'].slot, &font->slots[0]);
  EXPECT_EQ(font->slots[0].code, &font->codes['U']);
  EXPECT_EQ(font->codes['B'].slot, &font->slots[1]);

  ASSERT_GT(measure("A"), 0);
  EXPECT_EQ(font->codes['A'].slot, &font->slots[1]);
  EXPECT_EQ(font->codes['B'].present, 0);
  EXPECT_EQ(font->nextSlot, 2);
}

TEST_F(TextTest, MeasureTextIsTheSumOfTheIncrements) {
  // The result screen's font: size 100, thickness 9, edged with an edge of 1 on each side.
  ASSERT_EQ(SetDefaultFontSize(100), 0);
  ASSERT_EQ(SetDefaultFontWeight(9), 0);
  ASSERT_EQ(SetDefaultFontStyle(1), 0);
  const char* message = "1P　Win！！";
  ASSERT_EQ(std::strlen(message), 11u);
  int sum = 0;
  for (const uint32_t code : {0x31u, 0x50u, 0x8140u, 0x57u, 0x69u, 0x6Eu, 0x8149u, 0x8149u}) {
    sum += Increment(100, 900, code) + 2;
  }
  EXPECT_EQ(MeasureText(message, 11, 0), sum);
  EXPECT_EQ(MeasureText(message, -1, 1), sum);

  ASSERT_EQ(SetDefaultFontStyle(0), 0);
  ASSERT_EQ(SetDefaultFontSize(20), 0);
  const int a = Increment(20, 900, 'A'), b = Increment(20, 900, 'B');
  EXPECT_EQ(MeasureText("AB", -1, 0), a + b);
  EXPECT_EQ(MeasureText("AB", 1, 0), a);
  // A length that ends inside a two-byte character still counts all of it.
  EXPECT_EQ(MeasureText("ＷA", 1, 0), Increment(20, 900, 0x8276));
  EXPECT_EQ(MeasureText("", -1, 0), 0);
  EXPECT_EQ(MeasureText("  ", -1, 0), 2 * Increment(20, 900, ' '));
}

TEST_F(TextTest, GlyphsAreWrittenInTheTextAndEdgeColoursInsideTheDrawArea) {
  const int canvas = Canvas(120, 40);
  ASSERT_EQ(SetDefaultFontSize(20), 0);
  ASSERT_EQ(PrintText(10, 5, "H", kWhite16, 0), 0);
  const Box plain = Drawn(canvas, 120, 40);
  ASSERT_GT(plain.count, 20);
  EXPECT_GE(plain.left, 10);
  EXPECT_GE(plain.top, 5);
  EXPECT_LT(plain.bottom, 5 + 20 + 2);
  for (int y = plain.top; y <= plain.bottom; ++y) {
    for (int x = plain.left; x <= plain.right; ++x) {
      const uint32_t pixel = StorePixel(canvas, x, y);
      EXPECT_TRUE(pixel == kWhite16 || pixel == kBackground16) << x << "," << y;
    }
  }

  // Edged: every ink pixel keeps a neighbour of the edge colour around it.
  ASSERT_EQ(SetDefaultFontStyle(1), 0);
  const uint32_t red = static_cast<uint32_t>(MakeColor(255, 0, 0));
  ASSERT_EQ(PrintText(60, 5, "H", kWhite16, static_cast<int>(red)), 0);
  int edge = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 60; x < 120; ++x) edge += StorePixel(canvas, x, y) == red ? 1 : 0;
  }
  EXPECT_GT(edge, plain.count / 2);

  // Half brightness halves each channel; the draw area cuts the glyph.
  const int dim = Canvas(120, 40);
  kumo::SetDrawArea({0, 0, 20, 40});
  kumo::SetBrightness(128, 128, 128);
  ASSERT_EQ(SetDefaultFontStyle(0), 0);
  ASSERT_EQ(PrintText(15, 5, "H", kWhite16, 0), 0);
  kumo::SetBrightness(255, 255, 255);
  const Box cut = Drawn(dim, 120, 40);
  EXPECT_EQ(cut.right, 19);
  EXPECT_EQ(StorePixel(dim, cut.left, (cut.top + cut.bottom) / 2),
            kumo::graph_test::R5G6B5(128, 128, 128));
}

// The formatted text fills 1023 bytes of its buffer: the last of them is drawn, a 1024th is not.
TEST_F(TextTest, PrintTextFormatDrawsA1023ByteTextWholeAndCutsALongerOne) {
  const int canvas = Canvas(200, 30);
  ASSERT_EQ(SetDefaultFontSize(20), 0);
  const int space = Increment(20, 600, ' ');
  const int a = Increment(20, 600, 'A');
  const std::string text = std::string(1022, ' ') + "AB";
  // "A", the 1023rd byte, lands at x = 50.
  ASSERT_EQ(PrintTextFormat(50 - 1022 * space, 0, kWhite16, "%s", text.c_str()), 0);
  const Box box = Drawn(canvas, 200, 30);
  ASSERT_GT(box.count, 0);
  EXPECT_GE(box.left, 50);
  EXPECT_LT(box.right, 50 + a);
}

TEST_F(TextTest, SmoothAndBlendedTextGoThroughTheDrawScreen) {
  const int canvas = Canvas(120, 40);
  ASSERT_EQ(SetDefaultFontStyle(2), 0);
  ASSERT_EQ(SetDefaultFontSize(30), 0);
  ASSERT_EQ(PrintText(5, 5, "O", kWhite16, 0), 0);
  FontRecord* smooth = GetFontRecord(kumo::DefaultFontHandle());
  EXPECT_EQ(smooth->drawScreen.magic, kumo::kMemImgMagic);
  EXPECT_EQ(smooth->drawScreen.hasAlpha, 1);
  // Full coverage is alpha 240: nearly white; the antialiased rim lies between.
  int bright = 0, between = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 60; ++x) {
      const int red = static_cast<int>(StorePixel(canvas, x, y) >> 11);
      bright += red >= 28 ? 1 : 0;
      between += red > 2 && red < 28 ? 1 : 0;
    }
  }
  EXPECT_GT(bright, 20);
  EXPECT_GT(between, 0);

  // Plain text under a blend mode: the draw screen's colour key moves off the text colour first.
  ASSERT_EQ(SetDefaultFontStyle(0), 0);
  FontRecord* plain = GetFontRecord(kumo::DefaultFontHandle());
  ASSERT_EQ(Locked([] { return kumo::CreateFontDrawTargets(kumo::DefaultFontHandle()); }), 0);
  plain->drawScreen.colorKey = kWhite16;
  kumo::SetBlendMode(2, 255);
  ASSERT_EQ(PrintText(65, 5, "O", kWhite16, 0), 0);
  kumo::SetBlendMode(0, 0);
  EXPECT_NE(plain->drawScreen.colorKey, kWhite16);
  int white = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 60; x < 120; ++x) white += StorePixel(canvas, x, y) == kWhite16 ? 1 : 0;
  }
  EXPECT_GT(white, 20);
}

// An 8-bit screen has no smooth fonts; text reaches its palette surface through the converted
// view in the palette's white.
TEST_F(TextTest, OnAnEightBitScreenFontsAreNotSmoothAndTextUsesThePalette) {
  ASSERT_EQ(Locked([] { return kumo::ChangeScreenMode(-1, -1, 8, 0, -1); }), 0);
  ASSERT_EQ(SetDefaultFontStyle(2), 0);
  EXPECT_EQ(GetFontRecord(kumo::DefaultFontHandle())->fontType, 0);
  ASSERT_EQ(SetDrawTarget(-2), 0);
  ClearScreen();
  const uint32_t white = static_cast<uint32_t>(MakeColor(255, 255, 255));
  ASSERT_EQ(PrintText(10, 10, "H", static_cast<int>(white), 0), 0);
  int ink = 0, other = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint32_t pixel = platform::PixelAt(kumo::TheDisplay().back, x, y);
      ink += pixel == white ? 1 : 0;
      other += pixel != white && pixel != static_cast<uint32_t>(MakeColor(0, 0, 0)) ? 1 : 0;
    }
  }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(other, 0);
}

TEST_F(TextTest, BadHandlesAndEmptyTextsDrawNothing) {
  const int canvas = Canvas(40, 40);
  EXPECT_EQ(PrintText(0, 0, "", kWhite16, 0), 0);
  EXPECT_EQ(Locked([] { return kumo::PrintTextWithFont(0, 0, "A", kWhite16, -1, 0); }), -1);
  EXPECT_EQ(Locked([] { return kumo::PrintTextWithFont(0, 0, "A", kWhite16, 0x20000027, 0); }), -1);
  const auto lines = LogLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "フォントハンドル値が異常です"), 2);
  // Bytes that are no character, and a lead byte at the very end, leave a gap and no ink.
  EXPECT_EQ(PrintText(0, 0, "\xA0\x81", kWhite16, 0), 0);
  EXPECT_EQ(Drawn(canvas, 40, 40).count, 0);
  EXPECT_GT(MeasureText("\xA0\x81", -1, 0), 0);
}

}  // namespace
