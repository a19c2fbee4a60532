// Sound files decoded through a memory stream as the library loads them, with the check that a
// decoding leaves no tracked block behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kumo/sound/sound_decoder.h"
#include "kumo/support/streams.h"
#include "kumo/support/tracked_memory.h"
#include "tests/common/wav_bytes.h"
#include "tests/platform/sound_files.h"

namespace kumo {

struct Decoded {
  bool opened = false;
  int kind = -1;
  platform::WaveFormat format{};
  std::vector<uint8_t> pcm;
};

inline Decoded Decode(const std::vector<uint8_t>& bytes) {
  const int live = TrackedMemory().count;
  Decoded decoded;
  MemStream* stream = MemStreamOpen(bytes.data(), static_cast<int>(bytes.size()));
  const StreamSource source{&GetMemStreamOps(), stream};
  SoundDecoder decoder{};
  if (SoundDecoderOpen(source, &decoder) == 0) {
    decoded.opened = true;
    decoded.kind = decoder.kind;
    uint8_t* pcm = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(DecodeSoundToPcm(&decoder, &decoded.format, &pcm, &size), 0);
    decoded.pcm.assign(pcm, pcm + size);
    TrackedFree(pcm);
    SoundDecoderClose(&decoder);
  }
  source.ops->close(stream);
  EXPECT_EQ(TrackedMemory().count, live) << "a decoding left blocks behind";
  return decoded;
}

// The largest difference between two runs of 16-bit samples of the same length.
inline int LargestDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    largest = std::max(largest, std::abs(a[i] - b[i]));
  }
  return largest;
}

class DecodeTest : public platform::SoundFilesTest {
 protected:
  // A 0.3 s tone of two sines made by sox.
  void MakeTone(const std::string& name, int channels, int rate) {
    Run("sox -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) + " -b 16 " + name +
        " synth 0.3 sine 440 sine 1000 vol 0.6");
  }

  platform::WavFile Wav(const std::string& name) {
    platform::WavFile wav;
    EXPECT_TRUE(platform::ReadWav(Path(name), &wav)) << name;
    return wav;
  }

  Decoded DecodeFile(const std::string& name) { return Decode(platform::ReadBytes(Path(name))); }

  // A sound decoded by `kind` into 16-bit PCM of `channels` at `rate`, sample for sample within
  // `tolerance` of a reference WAV file.
  void ExpectMatches(const Decoded& decoded, int kind, int channels, int rate,
                     const std::string& reference, int tolerance) {
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.kind, kind);
    EXPECT_EQ(decoded.format.formatTag, platform::kWaveFormatPcm);
    EXPECT_EQ(decoded.format.channels, channels);
    EXPECT_EQ(decoded.format.samplesPerSecond, static_cast<uint32_t>(rate));
    EXPECT_EQ(decoded.format.bitsPerSample, 16);
    EXPECT_EQ(decoded.format.blockAlign, channels * 2);
    const std::vector<int16_t> expected = platform::Samples16(Wav(reference).data);
    const std::vector<int16_t> samples = platform::Samples16(decoded.pcm);
    ASSERT_EQ(samples.size(), expected.size());
    EXPECT_LE(LargestDifference(samples, expected), tolerance);
  }
};

}  // namespace kumo
