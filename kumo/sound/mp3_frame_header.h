// The four-byte header that starts every MPEG audio frame.
#pragma once

#include <cstdint>

namespace kumo {

struct Mp3FrameInfo {
  int mpeg1;        // 1: MPEG-1; 0: MPEG-2 (the low sampling frequencies)
  int layer;        // 1, 2 or 3
  int bitrate;      // kbit/s
  int frequency;    // Hz
  int padding;      // 1 when the frame has the padding slot
  int channels;     // 1 or 2
  int samples;      // PCM frames the frame holds
  int frameLength;  // bytes, the header included
};

// 0 for a frame header, -1 when it starts like one but a field is invalid (a reserved layer,
// bitrate or frequency, or free format, whose frames have no length of their own), -2 when the
// bytes do not start a frame.
int ParseMp3FrameHeader(const uint8_t header[4], Mp3FrameInfo* info);

}  // namespace kumo
