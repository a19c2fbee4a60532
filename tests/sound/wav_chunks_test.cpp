// The WAV chunk walk on files made by hand: where chunks are, what their sizes say.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sound/decode_fixture.h"

namespace kumo {
namespace {

// 16-bit stereo PCM at 8000 Hz; `size` 16 or 18 bytes.
std::vector<uint8_t> PcmFormat(size_t size, uint16_t bitsField = 16) {
  // The buffer is sized for the 18-byte layout and only cut afterwards, so a 16-byte format is the
  // same bytes without its last two.
  std::vector<uint8_t> format(18);
  // 32000 is 8000 frames of 4 bytes each, and 4 is one frame: 2 channels of 2 bytes.
  platform::WriteWaveFormat({platform::kWaveFormatPcm, 2, 8000, 32000, 4, bitsField, 0},
                            format.data());
  format.resize(size);
  return format;
}

// Twelve bytes make three whole stereo 16-bit frames of 4 bytes each.
const std::vector<uint8_t> kSamples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// One file and what opening it should give; pcm and bits are checked only when opens is true.
struct WalkCase {
  const char* name;
  std::vector<uint8_t> file;
  bool opens;
  std::vector<uint8_t> pcm;  // when it opens
  uint16_t bits;
};

TEST(WavChunks, WalkToTheDataChunk) {
  std::vector<uint8_t> truncated = Riff({Chunk("fmt ", PcmFormat(18)), Chunk("data", kSamples)});
  // A RIFF header of 12 bytes and a chunk header of 8 put the format body at bytes 20 to 37, so 30
  // bytes end inside it.
  truncated.resize(30);
  std::vector<uint8_t> cut = Riff({Chunk("fmt ", PcmFormat(18)), Chunk("data", kSamples)});
  // The data chunk's size still says 12, but only 8 sample bytes are left after it.
  cut.resize(cut.size() - 4);
  // In the 16-byte case the bits field is 99, yet 16 is expected: block align 4 over 2 channels
  // gives 2 bytes, which is 16 bits.
  const WalkCase cases[] = {
      {"an 18-byte format", Riff({Chunk("fmt ", PcmFormat(18)), Chunk("data", kSamples)}), true,
       kSamples, 16},
      {"a 16-byte format takes its bits from the block align",
       Riff({Chunk("fmt ", PcmFormat(16, 99)), Chunk("data", kSamples)}), true, kSamples, 16},
      {"odd chunks are skipped with their pad byte",
       Riff({Chunk("fmt ", PcmFormat(18)), Chunk("LIST", {9, 9, 9}), Chunk("junk", {7}),
             Chunk("data", kSamples)}),
       true, kSamples, 16},
      {"a data chunk longer than the file gives what is there", cut, true,
       std::vector<uint8_t>(kSamples.begin(), kSamples.end() - 4), 16},
      {"the format chunk must come first",
       Riff({Chunk("LIST", {0, 0}), Chunk("fmt ", PcmFormat(18)), Chunk("data", {0, 0, 0, 0})}),
       false,
       {},
       0},
      {"a chunk whose size passes the end hides the data",
       Riff({Chunk("fmt ", PcmFormat(18)), Chunk("LIST", {0, 0}, 0x7FFFFFF0),
             Chunk("data", {0, 0, 0, 0})}),
       false,
       {},
       0},
      {"a format chunk larger than the file",
       Riff({Chunk("fmt ", PcmFormat(18), 0xFFFFFFF0), Chunk("data", {0, 0, 0, 0})}),
       false,
       {},
       0},
      {"no data chunk", Riff({Chunk("fmt ", PcmFormat(18))}), false, {}, 0},
      {"cut inside the format chunk", truncated, false, {}, 0},
      {"a format of no channels",
       Riff({Chunk("fmt ", std::vector<uint8_t>(16, 0)), Chunk("data", {0, 0, 0, 0})}),
       false,
       {},
       0},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.file);
    ASSERT_EQ(decoded.opened, c.opens);
    // For files that fail, only the failure to open is checked.
    if (!c.opens) continue;
    EXPECT_EQ(decoded.kind, kSoundPcmWav);
    EXPECT_EQ(decoded.format.bitsPerSample, c.bits);
    // Every opening case uses the same stereo format.
    EXPECT_EQ(decoded.format.channels, 2);
    EXPECT_EQ(decoded.pcm, c.pcm);
  }
}

// The decoder delivers its PCM piece by piece, as much as is asked, 0 at the end.
TEST(WavChunks, ReadsDeliverThePcmInPieces) {
  const std::vector<uint8_t> file = Riff({Chunk("fmt ", PcmFormat(18)), Chunk("data", kSamples)});
  MemStream* stream = MemStreamOpen(file.data(), static_cast<int>(file.size()));
  const StreamSource source{&GetMemStreamOps(), stream};
  SoundDecoder decoder{};
  // Zero means the decoder opened.
  ASSERT_EQ(SoundDecoderOpen(source, &decoder), 0);
  std::vector<uint8_t> pcm(5);
  EXPECT_EQ(SoundDecoderRead(&decoder, pcm.data(), 5), 5u);
  EXPECT_EQ(pcm, std::vector<uint8_t>(kSamples.begin(), kSamples.begin() + 5));
  pcm.assign(10, 0);
  // Ten bytes are asked for, but only 12 - 5 = 7 remain, so 7 come back.
  EXPECT_EQ(SoundDecoderRead(&decoder, pcm.data(), 10), 7u);
  EXPECT_EQ(std::vector<uint8_t>(pcm.begin(), pcm.begin() + 7),
            std::vector<uint8_t>(kSamples.begin() + 5, kSamples.end()));
  // Once the PCM is used up, a read gives 0 and marks the decoder as ended.
  EXPECT_EQ(SoundDecoderRead(&decoder, pcm.data(), 10), 0u);
  EXPECT_EQ(decoder.ended, 1);
  SoundDecoderClose(&decoder);
  // The decoder is closed first, and then the test closes the stream itself through the source's
  // ops.
  source.ops->close(stream);
}

}  // namespace
}  // namespace kumo
