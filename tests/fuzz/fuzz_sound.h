// The body of the sound decoder's fuzz targets: the input is one sound file, read through a
// memory stream and decoded whole as the library loads sounds. Besides the sanitizers' checks,
// a decoded sound must be PCM (converted sound in whole 16-bit frames), and afterwards
// nothing taken is left behind.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kumo/sound/sound_decoder.h"
#include "kumo/support/streams.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

// Where the sample reads go, so that they are not optimised away.
inline volatile unsigned gSampleSum = 0;

inline int FuzzSoundDecoder(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  const int live = TrackedMemory().count;
  MemStream* stream = MemStreamOpen(data, static_cast<int>(size));
  if (stream == nullptr) return 0;
  const StreamSource source{&GetMemStreamOps(), stream};
  SoundDecoder decoder{};
  if (SoundDecoderOpen(source, &decoder) == 0) {
    platform::WaveFormat format{};
    uint8_t* pcm = nullptr;
    uint32_t pcmSize = 0;
    if (DecodeSoundToPcm(&decoder, &format, &pcm, &pcmSize) == 0) {
      // A PCM WAV file's format is its own word; converted sound comes in whole 16-bit frames.
      const bool converted = decoder.kind != kSoundPcmWav;
      if (format.formatTag != platform::kWaveFormatPcm ||
          (converted && (format.blockAlign != format.channels * 2 || format.channels == 0 ||
                         pcmSize % format.blockAlign != 0))) {
        std::abort();
      }
      if (pcmSize > 0) gSampleSum = pcm[0] + pcm[pcmSize - 1];
      TrackedFree(pcm);
    }
    SoundDecoderClose(&decoder);
  }
  source.ops->close(stream);
  if (TrackedMemory().count != live) std::abort();
  return 0;
}

}  // namespace kumo
