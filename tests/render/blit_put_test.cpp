/*
 * Checks PutMemImg, the memory-image blit, against the pixel model of blit_model.h for every
 * combination of blend axes and for random requests, then pins exact results of named blends on
 * single 32-bit pixels. It also checks that refused requests leave the destination untouched, that
 * the vector and one-pixel loops agree bit for bit, and that the blend tables truncate toward
 * zero. The tests share gDrawState: each case sets the mode, parameter and draw area through
 * SetDrawState or the fields before it calls PutMemImg, so no case relies on what an earlier one
 * left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "kumo/render/blend_tables.h"
#include "kumo/render/blits.h"
#include "kumo/render/draw_state.h"
#include "kumo/render/mem_img.h"
#include "tests/render/blit_model.h"

namespace kumo {
namespace {

using PutMemImgTest = DrawStateTest;

// One blit to try: the blend axes, where the source's top-left corner lands in the destination,
// the source's size, and the draw area that clips it.
struct Request {
  BlendAxes axes;
  int x, y, srcW, srcH;
  Rect area;
};

// Draws one request onto a random destination and checks it against the model.
void RunRequest(const Request& q, std::mt19937* rng) {
  SCOPED_TRACE(testing::Message() << q.axes << " at " << q.x << "," << q.y);
  // The 9 and 7 here are the same bounds RandomArea is given below, so random draw areas fit this
  // scene.
  BlitScene scene(q.axes, q.srcW, q.srcH, 9, 7, q.area, rng);
  PutMemImg(&scene.dest.m, scene.src.m, q.x, q.y, scene.transparent, scene.Graph());
  // Maps each destination pixel back to the source by subtracting the offset. For example, with
  // q.x = 2, destination column 1 gives sx = -1, so the lambda returns false and that pixel counts
  // as not covered by the source.
  scene.ExpectMatchesModel(q.axes.ToModel(), [&](int dx, int dy, int* sx, int* sy) {
    *sx = dx - q.x;
    *sy = dy - q.y;
    return *sx >= 0 && *sy >= 0 && *sx < q.srcW && *sy < q.srcH;
  });
}

TEST_F(PutMemImgTest, EveryCombinationOfAxesMatchesTheModel) {
  std::mt19937 rng(1);
  ForEveryAxes([&](const BlendAxes& axes) {
    RunRequest({axes, 2, 1, 6, 4, {0, 0, 640, 480}}, &rng);
    // The lambda returns whether the loop should go on, so the first fatal failure stops the
    // remaining combinations.
    return !HasFatalFailure();
  });
}

TEST_F(PutMemImgTest, RandomRequestsMatchTheModel) {
  std::mt19937 rng(2024);
  // Offsets from -12 to 10 and -9 to 8 with sources up to 12 x 9 let the source hang off every
  // edge of the destination, or miss it entirely.
  for (int i = 0; i < 400; ++i) {
    const auto pick = [&](int lo, int hi) { return Pick(&rng, lo, hi); };
    Request q{};
    q.axes = RandomAxes(&rng);
    q.srcW = pick(1, 12);
    q.srcH = pick(1, 9);
    q.x = pick(-12, 10);
    q.y = pick(-9, 8);
    q.area = RandomArea(9, 7, &rng);
    RunRequest(q, &rng);
    if (HasFatalFailure()) return;
  }
}

// One 32-bit pixel s drawn over d under (mode, p).
uint32_t Draw32(int mode, int p, uint32_t s, uint32_t d) {
  Image src(1, 1, kKindColor32, 0, 0), dest(1, 1, kKindColor32, 0, 0);
  src.Set(0, 0, s);
  dest.Set(0, 0, d);
  gDrawState.blendMode = mode;
  gDrawState.blendParam = p;
  PutMemImg(&dest.m, src.m, 0, 0, 0, nullptr);
  // The top byte is masked off, so only the three colour channels are compared.
  return dest.Get(0, 0) & 0xFFFFFFu;
}

TEST_F(PutMemImgTest, NamedBlendResults) {
  SetDrawState(0, 0, 0xFFFFFF);
  struct Case {
    int mode, p;
    uint32_t s, d, expected;
  };
  // The expected values follow from the per-channel rules. For the multiply case, 0x80 * 0xFF /
  // 256 = 0x7F, 0x80 * 0x40 / 256 = 0x20 and 0x80 * 0x20 / 256 = 0x10. For the second half case,
  // each channel is halved before the two are added: 1 / 2 + 3 / 2 = 0 + 1 = 1, and 2 / 2 + 2 / 2
  // = 2, which gives 0x010201.
  const Case cases[] = {
      {1, 0, 0xFFFFFF, 0x102030, 0x102030},  // parameter 0 leaves the destination
      {2, 0, 0xFFFFFF, 0x102030, 0x102030},
      {3, 0, 0xFFFFFF, 0x102030, 0x102030},
      {1, 255, 0x0A0B0C, 0xFFFFFF, 0x0A0B0C},  // alpha 255 is a copy
      {0, 0, 0x0A0B0C, 0xFFFFFF, 0x0A0B0C},    // mode 0 ignores the parameter
      {1, 128, 0xFFFFFF, 0xFFFFFF, 0xFEFEFE},  // the halving loop drops both low bits
      {1, 128, 0x010203, 0x030201, 0x010201},
      {2, 255, 0xC8C8C8, 0x646464, 0xFFFFFF},  // add saturates
      {3, 255, 0xC8C8C8, 0x646464, 0x000000},  // subtract saturates
      {2, 128, 0xC8C8C8, 0x646464, 0xC8C8C8},  // 100 + 200 * 128 / 255 = 200
      {3, 128, 0xC8C8C8, 0x646464, 0x000000},
      {4, 0, 0x808080, 0xFF4020, 0x7F2010},  // multiply: s * d / 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " p " << c.p);
    EXPECT_EQ(Draw32(c.mode, c.p, c.s, c.d), c.expected);
  }
}

TEST_F(PutMemImgTest, RefusedRequestsTouchNoPixel) {
  std::mt19937 rng(5);
  Image src32(4, 4, kKindColor32, 0, 0), src16(4, 4, kKindColor16, 0, 0);
  Image dest(8, 8, kKindColor32, 0, 0), alphaDest(8, 8, kKindColor32, 0, 1);
  Image wrongGraph(4, 4, kKindColor32, 0, 0), smallGraph(3, 4, kKindChannel8, 0, 0);
  FillRandom(&src32, &rng);
  FillRandom(&src16, &rng);
  struct Case {
    const char* what;
    int mode, p, x, y;
    Rect area;
    const MEMIMG* src;
    Image* dest;
    const MEMIMG* graph;
  };
  const Rect all = {0, 0, 640, 480};
  // Each case breaks exactly one condition. A source at 4,4 against an area ending at 4,4 has
  // nothing to draw, and the area {2, 2, 2, 6} has zero width.
  const Case cases[] = {
      {"format mismatch", 0, 0, 0, 0, all, &src16.m, &dest, nullptr},
      {"destination with alpha", 0, 0, 0, 0, all, &src32.m, &alphaDest, nullptr},
      {"unknown blend mode", 5, 255, 0, 0, all, &src32.m, &dest, nullptr},
      {"negative blend mode", -1, 255, 0, 0, all, &src32.m, &dest, nullptr},
      {"outside the draw area", 0, 0, 4, 4, {0, 0, 4, 4}, &src32.m, &dest, nullptr},
      {"empty draw area", 0, 0, 0, 0, {2, 2, 2, 6}, &src32.m, &dest, nullptr},
      {"off the destination", 0, 0, -4, 0, all, &src32.m, &dest, nullptr},
      {"graph of the wrong kind", 0, 0, 0, 0, all, &src32.m, &dest, &wrongGraph.m},
      {"graph narrower than the source", 0, 0, 0, 0, all, &src32.m, &dest, &smallGraph.m},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The destination is filled with random pixels first, so a write of any value shows up as a
    // change.
    FillRandom(c.dest, &rng);
    const std::vector<uint8_t> before = Pixels(*c.dest);
    SetDrawState(c.mode, c.p, 0xFFFFFF, c.area);
    PutMemImg(&c.dest->m, *c.src, c.x, c.y, 0, c.graph);
    EXPECT_EQ(Pixels(*c.dest), before);
  }
}

// A line of nine equal pixels is drawn partly by the vector kernels and partly one pixel at a
// time: all nine must come out the same, bit for bit, in every combination the kernels take.
TEST_F(PutMemImgTest, VectorAndSingleLoopsAgreeExactly) {
  std::mt19937 rng(99);
  struct Blend {
    int mode, p;
  };
  // Parameters 128 and 77 make the alpha path really mix the two pixels, while 0 and 255 take the
  // plain copy, add and subtract paths.
  const Blend blends[] = {{0, 0}, {1, 255}, {1, 128}, {1, 77}, {2, 255}, {3, 255}};
  for (int kind : {kKindColor16, kKindColor32})
    for (const Blend& blend : blends)
      for (SourceKind sk : {kOpaqueSrc, kKeySrc, kAlphaSrc}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind << " mode " << blend.mode << " p "
                                        << blend.p << " source " << sk);
        SetDrawState(blend.mode, blend.p, 0xFFFFFF);
        const uint32_t colourMask = kind == kKindColor32 ? 0xFFFFFFu : 0xFFFFu;
        const uint32_t key = kind == kKindColor32 ? 0x123456u : 0xBEEFu;
        for (int trial = 0; trial < 200; ++trial) {
          Image src(9, 1, kind, 0, sk == kAlphaSrc, key), dest(9, 1, kind, 0, 0);
          uint32_t s = rng(), d = rng() & colourMask;
          if (sk == kAlphaSrc) s = (s & colourMask) | (rng() % 256) << (kind ? 24 : 16);
          // Every fourth keyed trial makes the source equal to the key, so the skip path runs
          // alongside the copy path.
          if (sk == kKeySrc && trial % 4 == 0) s = key;
          if (sk != kAlphaSrc) s &= colourMask;
          for (int x = 0; x < 9; ++x) {
            src.Set(x, 0, s);
            dest.Set(x, 0, d);
          }
          PutMemImg(&dest.m, src.m, 0, 0, sk == kKeySrc, nullptr);
          // The ninth pixel is the reference, and all nine start with the same source and
          // destination, so any difference comes from which loop drew the pixel.
          for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dest.Get(x, 0) & colourMask, dest.Get(8, 0) & colourMask)
                << std::hex << "s " << s << " d " << d << " x " << x;
        }
      }
}

// A keyed copy skips reading the destination where a run of pixels holds no key: a key at
// any place of a long line, or none, keeps exactly that pixel and copies the rest.
TEST_F(PutMemImgTest, KeyedCopyKeepsExactlyTheKeyedPixelsOfLongLines) {
  SetDrawState(0, 0, 0xFFFFFF);
  constexpr int kWidth = 41;  // groups of 16, then single vectors, then single pixels
  for (int kind : {kKindColor16, kKindColor32}) {
    const uint32_t colourMask = kind == kKindColor32 ? 0xFFFFFFu : 0xFFFFu;
    const uint32_t key = kind == kKindColor32 ? 0x123456u : 0xBEEFu;
    // A value of -1 puts no key anywhere in the line.
    for (int keyed = -1; keyed < kWidth; ++keyed) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " key at " << keyed);
      Image src(kWidth, 1, kind, 0, 0, key), dest(kWidth, 1, kind, 0, 0);
      for (int x = 0; x < kWidth; ++x) {
        src.Set(x, 0, x == keyed ? key : (0x010203u * (x + 1)) & colourMask);
        dest.Set(x, 0, 0x0F0F0Fu & colourMask);
      }
      PutMemImg(&dest.m, src.m, 0, 0, 1, nullptr);
      for (int x = 0; x < kWidth; ++x) {
        // The keyed pixel must keep the destination's fill of 0x0F0F0F, and every other pixel
        // takes the source.
        const uint32_t expected = x == keyed ? 0x0F0F0Fu & colourMask : src.Get(x, 0);
        ASSERT_EQ(dest.Get(x, 0) & colourMask, expected) << x;
      }
    }
  }
}

TEST(BlendTables, EntriesTruncateTowardZero) {
  const BlendTables& t = GetBlendTables();
  EXPECT_EQ(&t, &GetBlendTables());
  EXPECT_EQ(t.scale[128][200], 100u);  // 25600 / 255 = 100.39
  EXPECT_EQ(t.scale[255][77], 77u);
  EXPECT_EQ(t.scale[0][255], 0u);
  // 128 * -200 / 255 = -100.39, which truncates to -100, whereas rounding toward minus infinity
  // would give -101.
  EXPECT_EQ(SignedScale(t, 128, -200), -100);  // not -101
  EXPECT_EQ(SignedScale(t, 255, -255), -255);
  EXPECT_EQ(SignedScale(t, 100, 1), 0);
  // These values fit mix6[a][x][y] = (a * x + (63 - a) * y) / 63. For example, a = 63 gives x
  // exactly, a = 0 gives y exactly, and a = 10 gives (50 + 53 * 6) / 63 = 368 / 63, which
  // truncates to 5.
  EXPECT_EQ(t.mix6[63][40][10], 40);
  EXPECT_EQ(t.mix6[0][40][10], 10);
  EXPECT_EQ(t.mix6[32][63][0], 32);  // 2016 / 63
  EXPECT_EQ(t.mix6[10][5][6], 5);    // (50 + 318) / 63 = 5.84
}

}  // namespace
}  // namespace kumo
