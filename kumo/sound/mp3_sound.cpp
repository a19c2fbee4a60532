// MP3 files: an ID3v2 tag in front and an ID3v1 "TAG" block behind are passed over, the frames
// between are counted, and the first frame's header describes the data to the converter.
#include <cstring>

#include "kumo/platform/little_endian.h"
#include "kumo/sound/mp3_frame_header.h"
#include "kumo/sound/sound_kinds.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

namespace {

using platform::PutLe16;
using platform::PutLe32;

constexpr int kId3HeaderBytes = 10;
constexpr int kId3v1Bytes = 128;
constexpr int kMp3FormatBytes = 30;

// Where the audio data lies between the tags.
struct Mp3Region {
  int start;
  int end;
};

bool FindRegion(const StreamSource& source, Mp3Region* region) {
  const int size = StreamSize(source);
  if (size < 0) return false;
  region->start = 0;
  region->end = size;
  uint8_t tag[kId3HeaderBytes];
  if (size >= kId3HeaderBytes && ReadExactly(source, tag, kId3HeaderBytes) &&
      std::memcmp(tag, "ID3", 3) == 0) {
    // Version, revision, flags, then the size as four 7-bit digits.
    const int64_t tagSize = int64_t{tag[6] & 0x7F} << 21 | (tag[7] & 0x7F) << 14 |
                            (tag[8] & 0x7F) << 7 | (tag[9] & 0x7F);
    const bool footer = tag[3] == 4 && (tag[5] & 0x10) != 0;
    const int64_t start = tagSize + kId3HeaderBytes + (footer ? kId3HeaderBytes : 0);
    region->start = start < size ? static_cast<int>(start) : size;
  }
  if (size > kId3v1Bytes && source.ops->seek(source.data, size - kId3v1Bytes, 0) == 0 &&
      ReadExactly(source, tag, 3) && std::memcmp(tag, "TAG", 3) == 0) {
    region->end = size - kId3v1Bytes;
  }
  return region->start < region->end;
}

// Counts the frames from the region's start: the first frame's offset and header, and the
// samples of all. False when no frame is found or a frame header is invalid.
bool ScanFrames(const uint8_t* bytes, int size, int* first, Mp3FrameInfo* firstFrame,
                int64_t* samples) {
  *first = -1;
  *samples = 0;
  int at = 0;
  while (at + 1 < size) {
    if (bytes[at] != 0xFF || bytes[at + 1] < 0xF0) {
      ++at;
      continue;
    }
    // A header cut off by the end of the data ends the scan.
    if (at + 4 > size) break;
    Mp3FrameInfo frame{};
    if (ParseMp3FrameHeader(bytes + at, &frame) != 0) return false;
    if (*first < 0) {
      *first = at;
      *firstFrame = frame;
    }
    *samples += frame.samples;
    if (frame.frameLength >= size - at) break;
    at += frame.frameLength;
  }
  return *first >= 0;
}

// The converter's description of MPEG audio Layer III data, from its first frame.
void WriteMp3Format(const Mp3FrameInfo& frame, uint8_t* format) {
  const platform::WaveFormat wave = {platform::kWaveFormatMpegLayer3,
                                     static_cast<uint16_t>(frame.channels),
                                     static_cast<uint32_t>(frame.frequency),
                                     static_cast<uint32_t>(frame.bitrate * 1000 / 8),
                                     1,
                                     0,
                                     kMp3FormatBytes - platform::kWaveFormatSize};
  platform::WriteWaveFormat(wave, format);
  uint8_t* extra = format + platform::kWaveFormatSize;
  PutLe16(extra, 1);                      // MPEG
  PutLe32(extra + 2, frame.padding);      // padding flags
  PutLe16(extra + 6, frame.frameLength);  // block size
  PutLe16(extra + 8, 1);                  // frames per block
  PutLe16(extra + 10, 700);               // codec delay
}

}  // namespace

int OpenMp3(SoundDecoder* decoder) {
  const StreamSource& source = decoder->source;
  Mp3Region region{};
  if (!FindRegion(source, &region)) return -1;
  const int size = region.end - region.start;
  auto* bytes = static_cast<uint8_t*>(TrackedAlloc(size, __FILE__, __LINE__));
  if (bytes == nullptr) return -1;
  int first = 0;
  Mp3FrameInfo frame{};
  int64_t samples = 0;
  const bool found = source.ops->seek(source.data, region.start, 0) == 0 &&
                     ReadExactly(source, bytes, size) &&
                     ScanFrames(bytes, size, &first, &frame, &samples);
  TrackedFree(bytes);
  if (!found) return -1;
  const int formatSize = static_cast<int>(platform::LargestSoundFormatSize());
  decoder->sourceFormat = static_cast<uint8_t*>(TrackedAllocZero(formatSize, __FILE__, __LINE__));
  if (decoder->sourceFormat == nullptr) return -1;
  WriteMp3Format(frame, decoder->sourceFormat);
  decoder->sourceFormatSize = kMp3FormatBytes;
  decoder->dataStart = region.start + first;
  decoder->dataSize = static_cast<uint32_t>(size - first);
  decoder->totalSamples = samples;
  if (StartConversion(decoder, 4) != 0) return -1;
  decoder->kind = kSoundConverted;
  return 0;
}

}  // namespace kumo
