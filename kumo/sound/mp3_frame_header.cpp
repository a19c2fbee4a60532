// The frame header's fields, with the bitrate and sampling-frequency tables of MPEG-1 and
// MPEG-2 audio.
#include "kumo/sound/mp3_frame_header.h"

namespace kumo {

namespace {

// kbit/s by version (MPEG-1, MPEG-2), layer (I, II, III) and bitrate index 1..14; index 0 is
// free format.
constexpr int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};

constexpr int kFrequencies[2][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}};

}  // namespace

int ParseMp3FrameHeader(const uint8_t header[4], Mp3FrameInfo* info) {
  if (header[0] != 0xFF || header[1] < 0xF0) return -2;
  const int mpeg1 = (header[1] >> 3) & 1;
  const int layerBits = (header[1] >> 1) & 3;
  const int bitrateIndex = header[2] >> 4;
  const int frequencyIndex = (header[2] >> 2) & 3;
  if (layerBits == 0 || bitrateIndex == 15 || bitrateIndex == 0 || frequencyIndex == 3) return -1;
  Mp3FrameInfo frame{};
  frame.mpeg1 = mpeg1;
  frame.layer = 4 - layerBits;
  frame.bitrate = kBitrates[1 - mpeg1][frame.layer - 1][bitrateIndex];
  frame.frequency = kFrequencies[1 - mpeg1][frequencyIndex];
  frame.padding = (header[2] >> 1) & 1;
  frame.channels = (header[3] >> 6) == 3 ? 1 : 2;
  switch (frame.layer) {
    case 1:  // slots of four bytes
      frame.samples = 384;
      frame.frameLength = (12000 * frame.bitrate / frame.frequency + frame.padding) * 4;
      break;
    case 2:
      frame.samples = 1152;
      frame.frameLength = 144000 * frame.bitrate / frame.frequency + frame.padding;
      break;
    default:
      frame.samples = mpeg1 ? 1152 : 576;
      frame.frameLength =
          (mpeg1 ? 144000 : 72000) * frame.bitrate / frame.frequency + frame.padding;
      break;
  }
  *info = frame;
  return 0;
}

}  // namespace kumo
