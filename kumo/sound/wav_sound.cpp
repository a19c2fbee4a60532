// WAV files: the RIFF chunk walk from the "fmt " chunk, which must come first, to the "data"
// chunk, for PCM data and for compressed data that the converter turns into PCM.
#include <algorithm>
#include <cstring>

#include "kumo/platform/little_endian.h"
#include "kumo/sound/sound_kinds.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

namespace {

using platform::Le16;
using platform::Le32;
using platform::PutLe16;

// The format chunk (a tracked block of at least 18 bytes) and where the data chunk's bytes lie.
struct WavChunks {
  uint8_t* format;
  int formatSize;  // at least 18: a 16-byte chunk is given its extra size of 0
  int dataStart;
  uint32_t dataSize;  // cut to what the stream holds
};

bool WalkWav(const StreamSource& source, WavChunks* chunks) {
  const int size = StreamSize(source);
  uint8_t header[12];
  if (size < 0 || !ReadExactly(source, header, 12) || std::memcmp(header, "RIFF", 4) != 0 ||
      std::memcmp(header + 8, "WAVE", 4) != 0) {
    return false;
  }
  uint8_t chunk[8];
  if (!ReadExactly(source, chunk, 8) || std::memcmp(chunk, "fmt ", 4) != 0) return false;
  const uint32_t formatSize = Le32(chunk + 4);
  if (formatSize < 16 || formatSize > static_cast<uint32_t>(size - 20)) return false;
  const int blockSize = static_cast<int>(std::max<uint32_t>(formatSize, 18));
  auto* format = static_cast<uint8_t*>(TrackedAllocZero(blockSize, __FILE__, __LINE__));
  if (format == nullptr) return false;
  if (!ReadExactly(source, format, static_cast<int>(formatSize)) || Le16(format + 2) == 0) {
    TrackedFree(format);
    return false;
  }
  if (formatSize == 16) {
    // The bits per sample of a 16-byte chunk are taken from its block align.
    PutLe16(format + 14, Le16(format + 12) / Le16(format + 2) * 8);
    PutLe16(format + 16, 0);
  }
  // Chunks are padded to an even size.
  int64_t at = 20 + int64_t{formatSize} + (formatSize & 1);
  while (at + 8 <= size) {
    if (source.ops->seek(source.data, static_cast<int>(at), 0) != 0 ||
        !ReadExactly(source, chunk, 8)) {
      break;
    }
    const uint32_t chunkSize = Le32(chunk + 4);
    if (std::memcmp(chunk, "data", 4) == 0) {
      *chunks = {format, blockSize, static_cast<int>(at + 8),
                 static_cast<uint32_t>(std::min<int64_t>(chunkSize, size - (at + 8)))};
      return true;
    }
    at += 8 + int64_t{chunkSize} + (chunkSize & 1);
  }
  TrackedFree(format);
  return false;
}

}  // namespace

int OpenPcmWav(SoundDecoder* decoder) {
  WavChunks chunks{};
  if (!WalkWav(decoder->source, &chunks)) return -1;
  const platform::WaveFormat format =
      platform::ReadWaveFormat(chunks.format, platform::kWaveFormatSize);
  TrackedFree(chunks.format);
  if (format.formatTag != platform::kWaveFormatPcm) return -1;
  decoder->pcmFormat = format;
  decoder->dataStart = chunks.dataStart;
  decoder->dataSize = chunks.dataSize;
  decoder->kind = kSoundPcmWav;
  // A second of sound at a time, but no more than the data (the byte rate is the file's word).
  decoder->workSize =
      std::clamp<uint32_t>(format.averageBytesPerSecond, 1, std::max<uint32_t>(chunks.dataSize, 1));
  return 0;
}

int OpenCompressedWav(SoundDecoder* decoder) {
  WavChunks chunks{};
  if (!WalkWav(decoder->source, &chunks)) return -1;
  decoder->sourceFormat = chunks.format;
  decoder->sourceFormatSize = chunks.formatSize;
  decoder->dataStart = chunks.dataStart;
  decoder->dataSize = chunks.dataSize;
  decoder->totalSamples = -1;
  if (StartConversion(decoder, 3) != 0) return -1;
  decoder->kind = kSoundConverted;
  return 0;
}

}  // namespace kumo
