#include "kumo/sound/mp3_frame_header.h"

#include <gtest/gtest.h>

namespace kumo {
namespace {

struct HeaderCase {
  uint8_t bytes[4];
  int result;
  Mp3FrameInfo info;  // mpeg1, layer, bitrate, frequency, padding, channels, samples, length
};

TEST(Mp3FrameHeader, ParsesTheStandardTables) {
  const HeaderCase cases[] = {
      // Not a frame start.
      {{0x00, 0xFB, 0x90, 0x00}, -2, {}},
      {{0xFF, 0xEF, 0x90, 0x00}, -2, {}},
      // A frame start with an invalid field: layer, bitrate 15, frequency 3, free format.
      {{0xFF, 0xF9, 0x90, 0x00}, -1, {}},
      {{0xFF, 0xFB, 0xF0, 0x00}, -1, {}},
      {{0xFF, 0xFB, 0x9C, 0x00}, -1, {}},
      {{0xFF, 0xFB, 0x00, 0x00}, -1, {}},
      // MPEG-1 Layer III.
      {{0xFF, 0xFB, 0x90, 0x00}, 0, {1, 3, 128, 44100, 0, 2, 1152, 417}},
      {{0xFF, 0xFB, 0x92, 0x00}, 0, {1, 3, 128, 44100, 1, 2, 1152, 418}},
      {{0xFF, 0xFB, 0xE8, 0xC0}, 0, {1, 3, 320, 32000, 0, 1, 1152, 1440}},
      {{0xFF, 0xFA, 0x14, 0x40}, 0, {1, 3, 32, 48000, 0, 2, 1152, 96}},
      // MPEG-2 Layer III: the low frequencies, half the samples.
      {{0xFF, 0xF3, 0x80, 0xC0}, 0, {0, 3, 64, 22050, 0, 1, 576, 208}},
      {{0xFF, 0xF3, 0x1A, 0x00}, 0, {0, 3, 8, 16000, 1, 2, 576, 37}},
      {{0xFF, 0xF3, 0xE4, 0x80}, 0, {0, 3, 160, 24000, 0, 2, 576, 480}},
      // Layers II and I pass the parser with their own tables.
      {{0xFF, 0xFD, 0xA4, 0x00}, 0, {1, 2, 192, 48000, 0, 2, 1152, 576}},
      {{0xFF, 0xFF, 0x12, 0x00}, 0, {1, 1, 32, 44100, 1, 2, 384, 36}},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << int{c.bytes[0]} << ' ' << int{c.bytes[1]}
                                      << ' ' << int{c.bytes[2]} << ' ' << int{c.bytes[3]});
    Mp3FrameInfo info{};
    ASSERT_EQ(ParseMp3FrameHeader(c.bytes, &info), c.result);
    if (c.result != 0) continue;
    EXPECT_EQ(info.mpeg1, c.info.mpeg1);
    EXPECT_EQ(info.layer, c.info.layer);
    EXPECT_EQ(info.bitrate, c.info.bitrate);
    EXPECT_EQ(info.frequency, c.info.frequency);
    EXPECT_EQ(info.padding, c.info.padding);
    EXPECT_EQ(info.channels, c.info.channels);
    EXPECT_EQ(info.samples, c.info.samples);
    EXPECT_EQ(info.frameLength, c.info.frameLength);
  }
}

}  // namespace
}  // namespace kumo
