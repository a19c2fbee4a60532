#include "kumo/sound/sound_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sound/decode_fixture.h"

namespace kumo {
namespace {

using platform::ReadBytes;

class Mp3Test : public DecodeTest {
 protected:
  // The tone as an MP3 file of 44100 Hz stereo at 128 kbit/s, made by lame.
  std::vector<uint8_t> StereoMp3() {
    MakeTone("tone.wav", 2, 44100);
    Run("lame --quiet -b 128 tone.wav coded.mp3");
    return ReadBytes(Path("coded.mp3"));
  }
};

struct WavCase {
  const char* name;
  const char* soxOptions;  // how sox writes the file from a 16-bit stereo tone
  int kind;
  int channels;
  int bits;  // PCM: the file's
};

// Every WAV kind written by sox decodes to its format and length; PCM gives the file's own
// bytes, the compressed encodings what sox decodes them to.
TEST_F(DecodeTest, WavFilesMatchSox) {
  const WavCase cases[] = {
      {"PCM 16-bit stereo", "-b 16", kSoundPcmWav, 2, 16},
      {"PCM 16-bit mono", "-b 16 -c 1", kSoundPcmWav, 1, 16},
      {"PCM 8-bit stereo", "-b 8", kSoundPcmWav, 2, 8},
      {"PCM 8-bit mono", "-b 8 -c 1", kSoundPcmWav, 1, 8},
      {"MS ADPCM", "-e ms-adpcm", kSoundConverted, 2, 16},
      {"IMA ADPCM mono", "-e ima-adpcm -c 1", kSoundConverted, 1, 16},
      {"A-law", "-e a-law", kSoundConverted, 2, 16},
      {"mu-law mono", "-e u-law -c 1", kSoundConverted, 1, 16},
  };
  MakeTone("tone.wav", 2, 22050);
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    Run(std::string("sox tone.wav ") + c.soxOptions + " coded.wav");
    const Decoded decoded = DecodeFile("coded.wav");
    if (c.kind == kSoundConverted) {
      Run("sox coded.wav -e signed -b 16 reference.wav");
      ExpectMatches(decoded, c.kind, c.channels, 22050, "reference.wav", 1);
      continue;
    }
    ASSERT_TRUE(decoded.opened);
    EXPECT_EQ(decoded.kind, c.kind);
    EXPECT_EQ(decoded.format.formatTag, platform::kWaveFormatPcm);
    EXPECT_EQ(decoded.format.channels, c.channels);
    EXPECT_EQ(decoded.format.samplesPerSecond, 22050u);
    EXPECT_EQ(decoded.format.bitsPerSample, c.bits);
    EXPECT_EQ(decoded.pcm, Wav("coded.wav").data);
  }
}

TEST_F(DecodeTest, OggVorbisMatchesOggdec) {
  MakeTone("tone.wav", 2, 22050);
  Run("oggenc -Q -q 2 tone.wav -o tone.ogg");
  Run("oggdec -Q tone.ogg -o reference.wav");
  ExpectMatches(DecodeFile("tone.ogg"), kSoundVorbis, 2, 22050, "reference.wav", 1);
}

struct Mp3Case {
  const char* name;
  int channels;
  int rate;
  const char* lameOptions;
};

// MP3 files as lame writes them, tagged or not, MPEG-1 and MPEG-2, as lame decodes them.
TEST_F(DecodeTest, Mp3FilesMatchLame) {
  const Mp3Case cases[] = {
      {"ID3v2 tag", 2, 44100, "-b 128 --add-id3v2 --tt Kumo --ta Kumo"},
      {"ID3v1 TAG", 2, 44100, "-b 128 --id3v1-only --tt Kumo"},
      {"MPEG-2 22050 Hz mono", 1, 22050, "-b 64"},
      {"MPEG-2 16000 Hz stereo", 2, 16000, "-b 48 --resample 16"},
  };
  for (const Mp3Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeTone("tone.wav", c.channels, c.rate);
    Run(std::string("lame --quiet ") + c.lameOptions + " tone.wav coded.mp3");
    Run("lame --quiet --decode coded.mp3 reference.wav");
    ExpectMatches(DecodeFile("coded.mp3"), kSoundConverted, c.channels, c.rate, "reference.wav", 4);
  }
}

// Tags that would break the frame scan if it read them: an ID3v2.4 tag with a footer and a
// trailing "TAG" block, both filled with bytes that read as invalid frame headers.
TEST_F(Mp3Test, TagsAreLeftOutOfTheFrames) {
  const std::vector<uint8_t> plain = StereoMp3();
  const Decoded reference = Decode(plain);
  ASSERT_TRUE(reference.opened);

  constexpr int kTagBody = 300;  // 0x02 0x2C as 7-bit digits
  std::vector<uint8_t> tagged = {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0x02, 0x2C};
  tagged.insert(tagged.end(), kTagBody + 10, 0xFF);  // body and footer
  tagged.insert(tagged.end(), plain.begin(), plain.end());
  std::vector<uint8_t> trailer(128, 0xFF);
  trailer[0] = 'T', trailer[1] = 'A', trailer[2] = 'G';
  tagged.insert(tagged.end(), trailer.begin(), trailer.end());

  const Decoded decoded = Decode(tagged);
  ASSERT_TRUE(decoded.opened);
  EXPECT_EQ(decoded.pcm, reference.pcm);
  // Without the footer's 10 bytes, the scan meets them and fails.
  tagged[5] = 0;
  EXPECT_FALSE(Decode(tagged).opened);
}

// IMA ADPCM blocks larger than a 2048-byte slice, the last one short: every block converts.
TEST(CompressedWav, BlocksLargerThanASliceAndAShortLastBlockConvert) {
  constexpr uint16_t kBlockBytes = 4096;
  constexpr uint32_t kFramesPerBlock = (kBlockBytes - 4) * 2 + 1;
  std::vector<uint8_t> format(20);
  platform::WriteWaveFormat({platform::kWaveFormatImaAdpcm, 1, 8000,
                             8000 * kBlockBytes / kFramesPerBlock, kBlockBytes, 4, 2},
                            format.data());
  platform::PutLe16(format.data() + 18, kFramesPerBlock);
  // Two whole blocks and one of 104 bytes: 4 of header and 200 nibbles.
  const std::vector<uint8_t> data(2 * kBlockBytes + 104, 0x11);
  const Decoded decoded = Decode(Riff({Chunk("fmt ", format), Chunk("data", data)}));
  ASSERT_TRUE(decoded.opened);
  EXPECT_EQ(decoded.kind, kSoundConverted);
  EXPECT_EQ(decoded.pcm.size(), (2 * kFramesPerBlock + 201) * 2);
}

// MP3 data in a WAV file whose byte rate is far below the data's (as a variable bitrate can
// be): the sound is decoded whole all the same.
TEST_F(Mp3Test, InWavLongerThanItsByteRateSaysDecodesWhole) {
  const std::vector<uint8_t> mp3 = StereoMp3();
  const Decoded alone = Decode(mp3);
  ASSERT_TRUE(alone.opened);
  std::vector<uint8_t> format(30);
  platform::WriteWaveFormat({platform::kWaveFormatMpegLayer3, 2, 44100, 1000, 1, 0, 12},
                            format.data());
  platform::PutLe16(format.data() + 18, 1);    // MPEG
  platform::PutLe16(format.data() + 24, 417);  // block size
  platform::PutLe16(format.data() + 26, 1);    // frames per block
  const Decoded decoded = Decode(Riff({Chunk("fmt ", format), Chunk("data", mp3)}));
  ASSERT_TRUE(decoded.opened);
  EXPECT_EQ(decoded.kind, kSoundConverted);
  EXPECT_EQ(decoded.pcm, alone.pcm);
}

// An Ogg Vorbis file cut short: cut in its headers it is no sound; cut in its audio it gives
// the sound up to the cut.
TEST_F(DecodeTest, OggCutShortGivesWhatItHolds) {
  // Long enough for several pages of audio.
  Run("sox -n -r 22050 -c 2 -b 16 tone.wav synth 3 sine 440 vol 0.6");
  Run("oggenc -Q -q 2 tone.wav -o tone.ogg");
  const std::vector<uint8_t> whole = ReadBytes(Path("tone.ogg"));
  const Decoded full = Decode(whole);
  ASSERT_TRUE(full.opened);
  EXPECT_FALSE(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + 200)).opened);
  const Decoded half = Decode(std::vector<uint8_t>(whole.begin(), whole.end() - whole.size() / 3));
  ASSERT_TRUE(half.opened);
  ASSERT_LT(half.pcm.size(), full.pcm.size());
  EXPECT_TRUE(std::equal(half.pcm.begin(), half.pcm.end(), full.pcm.begin()));
}

}  // namespace
}  // namespace kumo
