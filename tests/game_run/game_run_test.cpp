// The whole game on the headless backend, played by a script, looked at through its frames.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game_main.h"
#include "game/game_state.h"
#include "kumo/platform/outline_fonts.h"
#include "tests/common/png_file.h"
#include "tests/game_run/game_run_fixture.h"

namespace game {
namespace {

// A picture reduced to the 5, 6 and 5 top bits the 16-bit screen keeps of each channel.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint16_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint16_t>((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | (p[2] >> 3));
  }
};

Picture Read(const fs::path& path) {
  png_uint_32 width = 0, height = 0;
  Picture picture;
  picture.rgb = kumo::testing::ReadPngRgb(path.string(), &width, &height);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  return picture;
}

// Where a frame differs from a background picture, and how far: the bounding box and the mean
// column of the differing pixels inside a band of columns.
struct Difference {
  int count = 0;
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
  double meanX = 0;
};

// The panel where the battle's six numbers are drawn.
constexpr int kNumbersLeft = 245, kNumbersTop = 55, kNumbersRight = 420, kNumbersBottom = 125;

bool InNumbersPanel(int x, int y) {
  return x >= kNumbersLeft && x < kNumbersRight && y >= kNumbersTop && y < kNumbersBottom;
}

// Pixels of the numbers' panel do not count unless `withNumbers`.
Difference Compare(const Picture& frame, const Picture& background, int fromX, int toX,
                   bool withNumbers = false) {
  Difference d;
  double sumX = 0;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = fromX; x < toX; ++x) {
      if (frame.At(x, y) == background.At(x, y)) continue;
      if (!withNumbers && InNumbersPanel(x, y)) continue;
      ++d.count;
      sumX += x;
      d.left = std::min(d.left, x);
      d.right = std::max(d.right, x);
      d.top = std::min(d.top, y);
      d.bottom = std::max(d.bottom, y);
    }
  }
  if (d.count > 0) d.meanX = sumX / d.count;
  return d;
}

// The same run in software mode (true) and in hardware mode.
class GameRunTest : public GameRun, public ::testing::WithParamInterface<bool> {
 protected:
  int Run(const std::string& script, void (*prepare)(GameState&) = nullptr) {
    return RunIn(GetParam(), script, prepare);
  }
};

const char* ModeName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "Software" : "Hardware";
}

TEST_P(GameRunTest, TheTitleShowsTheOpeningPicture) {
  ASSERT_EQ(Run("3 shot title.png\n4 close\n"), 0);
  const Picture frame = Read(dir_ / "title.png");
  const Picture opening = Read(fs::path(KUMO_SOURCE_DIR) / "media" / "opening.png");
  ASSERT_EQ(frame.width, 640);
  ASSERT_EQ(frame.height, 480);
  ASSERT_EQ(opening.width, 640);
  EXPECT_EQ(Compare(frame, opening, 0, 640).count, 0);
}

// Space starts the battle on the field's background with both fighters at their start, 1P on
// the left and 2P on the right; 2P walks left while LEFT is held.
TEST_P(GameRunTest, TheBattleShowsBothFightersAndTwoPlayerWalksLeft) {
  ASSERT_EQ(Run("3 down SPACE\n"
                "4 up SPACE\n"
                "6 shot start.png\n"
                "150 shot landed.png\n"
                "151 down LEFT\n"
                "200 shot walked.png\n"
                "201 up LEFT\n"
                "202 close\n"),
            0);
  const Picture back = Read(fs::path(KUMO_SOURCE_DIR) / "media" / "back.png");
  const Picture start = Read(dir_ / "start.png");
  ASSERT_EQ(start.width, 640);
  // Each fighter (a 192 x 64 cell centred on it) and its label above it are all that differs.
  const Difference p1 = Compare(start, back, 0, 320), p2 = Compare(start, back, 320, 640);
  ASSERT_GT(p1.count, 0);
  ASSERT_GT(p2.count, 0);
  EXPECT_NEAR(p1.meanX, 200, 24);
  EXPECT_NEAR(p2.meanX, 400, 24);
  EXPECT_GE(p1.left, 200 - 96);
  EXPECT_LE(p2.right, 400 + 96);
  EXPECT_LT(p1.bottom, 40 + 32 + 16);
  EXPECT_LT(p2.bottom, 40 + 32 + 16);

  const Difference landed = Compare(Read(dir_ / "landed.png"), back, 300, 640);
  const Difference walked = Compare(Read(dir_ / "walked.png"), back, 300, 640);
  ASSERT_GT(landed.count, 0);
  ASSERT_GT(walked.count, 0);
  EXPECT_LT(walked.meanX, landed.meanX - 20);
}

// Once the fighters have landed, the panel differs from the background only inside the six
// numbers' boxes, and each box holds white ink: 1P's level, hit points and energy on the top
// row, 2P's below.
TEST_P(GameRunTest, TheBattleShowsTheSixNumbersInTheirBoxes) {
  ASSERT_EQ(Run("3 down SPACE\n4 up SPACE\n150 shot landed.png\n151 close\n"), 0);
  const Picture frame = Read(dir_ / "landed.png");
  const Picture back = Read(fs::path(KUMO_SOURCE_DIR) / "media" / "back.png");
  struct Box {
    int x, y;
  };
  const Box boxes[] = {{251, 60}, {305, 60}, {370, 60}, {251, 95}, {305, 95}, {370, 95}};
  // "%d " of two digits at size 20 stays within 40 x 24 of its position.
  const auto inBox = [](const Box& b, int x, int y) {
    return x >= b.x && x < b.x + 40 && y >= b.y && y < b.y + 24;
  };
  int white[6] = {}, outside = 0;
  for (int y = kNumbersTop; y < kNumbersBottom; ++y) {
    for (int x = kNumbersLeft; x < kNumbersRight; ++x) {
      if (frame.At(x, y) == back.At(x, y)) continue;
      int in = -1;
      for (int i = 0; i < 6; ++i) {
        if (inBox(boxes[i], x, y)) in = i;
      }
      if (in == -1) {
        ++outside;
      } else if (frame.At(x, y) == 0xFFFF) {
        ++white[in];
      }
    }
  }
  EXPECT_EQ(outside, 0);
  for (int i = 0; i < 6; ++i) EXPECT_GT(white[i], 15) << "number " << i;
}

// 2P is down from the start: the first battle frame declares 1P the winner, and the message
// "1P　Win！！" at size 100, thickness 9, edged, is centred on x = 320 with its top at y = 160.
TEST_P(GameRunTest, TheResultScreenCentresTheWinnersMessage) {
  ASSERT_EQ(Run("3 down SPACE\n4 up SPACE\n10 shot result.png\n11 close\n",
                [](GameState& game) { game.player2.hp = 0; }),
            0);
  const Picture frame = Read(dir_ / "result.png");
  const Picture back = Read(fs::path(KUMO_SOURCE_DIR) / "media" / "back.png");
  int left = 1 << 30, right = -1, top = 1 << 30;
  for (int y = 130; y < 300; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (frame.At(x, y) != 0xFFFF || back.At(x, y) == 0xFFFF) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
    }
  }
  // Where the glyphs' ink must lie when the pen starts at 320 - width / 2: each character
  // advances by its increment and two edges, and its ink starts one edge in from its origin.
  namespace platform = kumo::platform;
  platform::OutlineFont* font = platform::CreateOutlineFont({"", 100, 900, false, 128});
  const uint32_t codes[] = {'1', 'P', 0x8140, 'W', 'i', 'n', 0x8149, 0x8149};
  int width = 0, firstInk = 0, lastInkEnd = 0;
  for (const uint32_t code : codes) {
    platform::GlyphBitmap glyph{};
    ASSERT_TRUE(platform::RenderOutlineGlyph(font, code, platform::GlyphForm::kInk, &glyph));
    if (code == codes[0]) firstInk = glyph.originX + 1;
    lastInkEnd = width + glyph.originX + 1 + glyph.width - 1;
    width += glyph.cellIncrementX + 2;
  }
  platform::ReleaseOutlineFont(font);
  const int pen = 320 - width / 2;
  EXPECT_NEAR(left, pen + firstInk, 1);
  EXPECT_NEAR(right, pen + lastInkEnd, 1);
  EXPECT_GE(top, 160);
  EXPECT_LT(top, 180);
}

// Software rendering and the display's surfaces draw the same frames.
TEST_F(GameRun, BothModesDrawTheSameFrames) {
  const std::string script =
      "3 down SPACE\n4 up SPACE\n20 down LEFT\n40 shot %s_a.png\n41 up LEFT\n"
      "80 shot %s_b.png\n81 close\n";
  const auto named = [&](const char* mode) {
    std::string text = script;
    for (size_t at; (at = text.find("%s")) != std::string::npos;) text.replace(at, 2, mode);
    return text;
  };
  ASSERT_EQ(RunIn(false, named("hardware")), 0);
  ASSERT_EQ(RunIn(true, named("software")), 0);
  for (const char* frame : {"_a.png", "_b.png"}) {
    SCOPED_TRACE(frame);
    const Picture hardware = Read(dir_ / (std::string("hardware") + frame));
    const Picture software = Read(dir_ / (std::string("software") + frame));
    ASSERT_EQ(hardware.width, 640);
    EXPECT_EQ(hardware.rgb, software.rgb);
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, GameRunTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace game
