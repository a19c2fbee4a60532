// Sound handles in the running library on the headless sound device, which plays in virtual
// time: loading, the rotation over play buffers, looping, stopping, the handle table's limits,
// bad files, and a machine without a sound device.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "kumo/platform/clock.h"
#include "kumo/platform/sound_device.h"
#include "kumo/sound/sound_handles.h"
#include "kumo/sound/sound_system.h"
#include "kumo/support/tracked_memory.h"
#include "tests/common/wav_bytes.h"
#include "tests/runtime/library_fixture.h"

namespace {

namespace platform = kumo::platform;
using kumo::GetSoundRecord;
using kumo::Sounds;

// 16-bit mono at 8000 Hz: half a second is 8000 bytes.
constexpr platform::WaveFormat kMono16 = {platform::kWaveFormatPcm, 1, 8000, 16000, 2, 16, 0};
constexpr uint32_t kHalfSecondBytes = 8000;

class SoundTest : public LibraryTest {
 protected:
  void Start() {
    ChangeWindowMode(1);
    ASSERT_EQ(InitLibrary(), 0);
  }

  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }

  // A half-second tone file, loaded with `buffers` play buffers.
  int LoadTone(int buffers) {
    Write("tone.wav", kumo::PcmWav(kMono16, std::vector<uint8_t>(kHalfSecondBytes, 0x10)));
    return LoadSoundFile("tone.wav", buffers, -1);
  }

  static int Playing(int handle) {
    return Locked([handle] { return kumo::IsSoundPlaying(handle); });
  }

  // Whether each buffer of the sound plays, and where.
  static std::vector<bool> BuffersPlaying(int handle) {
    std::vector<bool> playing;
    const kumo::SoundRecord* record = GetSoundRecord(handle);
    for (int i = 0; i < record->bufferCount; ++i) {
      platform::PlayStatus status{};
      platform::PlayBufferStatus(record->buffers[i].buffer, &status);
      playing.push_back(status.playing);
    }
    return playing;
  }
  static uint32_t Position(int handle, int buffer) {
    uint32_t offset = 0;
    platform::PlayBufferPosition(GetSoundRecord(handle)->buffers[buffer].buffer, &offset);
    return offset;
  }

  bool Logged(const std::string& line) const {
    const std::vector<std::string> lines = LogLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(SoundTest, LoadingDecodesIntoAtMostTenBuffers) {
  Start();
  const int twelve = LoadTone(12);
  ASSERT_NE(twelve, -1);
  EXPECT_EQ(kumo::HandleType(twelve), kumo::kHandleSound);
  EXPECT_EQ(GetSoundRecord(twelve)->bufferCount, 10);
  EXPECT_EQ(GetSoundRecord(twelve)->pcmSize, kHalfSecondBytes);
  EXPECT_EQ(GetSoundRecord(twelve)->format.samplesPerSecond, 8000u);
  const int three = LoadTone(3);
  EXPECT_EQ(GetSoundRecord(three)->bufferCount, 3);
  EXPECT_EQ(Playing(three), 0);
  EXPECT_EQ(Locked([] { return kumo::LoadSoundFromMemory(nullptr, 0, 11); }), -1);
}

TEST_F(SoundTest, StartsRotateOverTheBuffers) {
  Start();
  const int sound = LoadTone(3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(StartSound(sound, 1, 1), 0);
    platform::SleepMillis(100);
  }
  // The first start took buffer 1, then 2, then 0: all three sound at once.
  EXPECT_EQ(BuffersPlaying(sound), (std::vector<bool>{true, true, true}));
  EXPECT_GT(Position(sound, 1), Position(sound, 2));
  EXPECT_GT(Position(sound, 2), Position(sound, 0));
  // A fourth start restarts the first one.
  ASSERT_EQ(StartSound(sound, 1, 1), 0);
  EXPECT_LT(Position(sound, 1), Position(sound, 0));
  // Once played, each stops at its end.
  platform::SleepMillis(600);
  EXPECT_EQ(Playing(sound), 0);
}

TEST_F(SoundTest, FromTopRestartsAndWithoutItAPlayingBufferGoesOn) {
  Start();
  const int sound = LoadTone(1);
  ASSERT_EQ(StartSound(sound, 1, 1), 0);
  platform::SleepMillis(250);
  const uint32_t before = Position(sound, 0);
  EXPECT_GE(before, 3800u);
  // Not from the top: the playing buffer is left as it is.
  EXPECT_EQ(StartSound(sound, 1, 0), 0);
  EXPECT_GE(Position(sound, 0), before);
  // From the top: it starts again.
  EXPECT_EQ(StartSound(sound, 1, 1), 0);
  EXPECT_LT(Position(sound, 0), 100u);
  EXPECT_EQ(Playing(sound), 1);
}

TEST_F(SoundTest, LoopingPlaysUntilStoppedAndStopStopsEveryBuffer) {
  Start();
  const int sound = LoadTone(2);
  ASSERT_EQ(StartSound(sound, 3, 1), 0);
  platform::SleepMillis(2000);
  // Buffer 1 has wrapped four times.
  EXPECT_EQ(BuffersPlaying(sound), (std::vector<bool>{false, true}));
  ASSERT_EQ(StartSound(sound, 1, 1), 0);
  EXPECT_EQ(BuffersPlaying(sound), (std::vector<bool>{true, true}));
  EXPECT_EQ(StopSound(sound), 0);
  EXPECT_EQ(BuffersPlaying(sound), (std::vector<bool>{false, false}));
  EXPECT_EQ(Playing(sound), 0);
}

TEST_F(SoundTest, PlayTypeZeroWaitsUntilTheSoundEnds) {
  Start();
  const int sound = LoadTone(1);
  const uint32_t start = platform::TickMillis();
  ASSERT_EQ(StartSound(sound, 0, 1), 0);
  EXPECT_GE(platform::TickMillis() - start, 500u);
  EXPECT_LE(platform::TickMillis() - start, 600u);
  EXPECT_EQ(Playing(sound), 0);
}

TEST_F(SoundTest, TheTableHolds4096AndDeletedHandlesStayInvalid) {
  Start();
  const int first = LoadTone(1);
  ASSERT_NE(first, -1);
  ASSERT_EQ(Locked([] { return kumo::DeleteSound(-1); }), -1);
  ASSERT_EQ(Locked([first] { return kumo::DeleteSound(first); }), 0);
  // The slot is taken again, with another check number.
  const int second = LoadTone(1);
  EXPECT_EQ(kumo::HandleIndex(second), kumo::HandleIndex(first));
  EXPECT_NE(second, first);
  EXPECT_EQ(StartSound(first, 1, 1), -1);
  EXPECT_EQ(StopSound(first), -1);
  EXPECT_EQ(Playing(first), -1);
  EXPECT_EQ(Locked([first] { return kumo::DeleteSound(first); }), -1);
  EXPECT_EQ(StartSound(second, 1, 1), 0);

  const int live = kumo::TrackedMemory().count;
  Locked([] {
    while (Sounds().count < kumo::kSoundSlots) kumo::AddSoundData();
    return 0;
  });
  EXPECT_EQ(Locked([] { return kumo::AddSoundData(); }), -1);
  EXPECT_TRUE(Logged("サウンドの数が許容量を越えました"));
  EXPECT_EQ(Locked([] { return kumo::DeleteAllSounds(); }), 0);
  EXPECT_EQ(Sounds().count, 0);
  EXPECT_EQ(Sounds().endIndex, 0);
  EXPECT_LT(kumo::TrackedMemory().count, live);
}

struct BadFile {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;  // the line the "_2" message ends
};

// Files that do not give a playable sound fail with their message, leave nothing behind and do
// not end the program.
TEST_F(SoundTest, BadFilesFailCleanly) {
  Start();
  std::vector<uint8_t> noSync(3000);
  for (size_t i = 0; i < noSync.size(); ++i) noSync[i] = static_cast<uint8_t>(i * 7 % 251);
  std::vector<uint8_t> badSync = noSync;
  badSync[100] = 0xFF, badSync[101] = 0xF0;  // a frame start with no layer
  const std::vector<uint8_t> tone = kumo::PcmWav(kMono16, std::vector<uint8_t>(400, 0x10));
  const BadFile files[] = {
      {"garbage.mp3", noSync, "音声ファイルのＰＣＭへの変換に失敗しました"},
      {"invalid_frame.mp3", badSync, "音声ファイルのＰＣＭへの変換に失敗しました"},
      {"cut.wav", std::vector<uint8_t>(tone.begin(), tone.begin() + 30),
       "音声ファイルのＰＣＭへの変換に失敗しました"},
      {"empty_data.wav", kumo::PcmWav(kMono16, {}), "音声ファイルのＰＣＭへの変換に失敗しました"},
      {"24bit.wav",
       kumo::PcmWav({platform::kWaveFormatPcm, 1, 8000, 24000, 3, 24, 0},
                    std::vector<uint8_t>(300, 1)),
       "音声ファイルのＰＣＭへの変換に失敗しました"},
      {"six_channels.wav",
       kumo::PcmWav({platform::kWaveFormatPcm, 6, 8000, 96000, 12, 16, 0},
                    std::vector<uint8_t>(1200, 1)),
       "音声ファイルのＰＣＭへの変換に失敗しました"},
  };
  const int live = kumo::TrackedMemory().count;
  for (const BadFile& file : files) {
    SCOPED_TRACE(file.name);
    Write(file.name, file.bytes);
    EXPECT_EQ(LoadSoundFile(file.name, 3, -1), -1);
    EXPECT_EQ(LogLines().back(), std::string(file.message) +
                                     "右記の音声ファイルのロードに失敗しました_2：" + file.name);
    EXPECT_EQ(Sounds().count, 0);
    EXPECT_EQ(kumo::TrackedMemory().count, live);
  }
  EXPECT_EQ(LoadSoundFile("missing.wav", 3, -1), -1);
  const std::vector<std::string> lines = LogLines();
  EXPECT_EQ(lines[lines.size() - 2], "右記のファイルのオープンに失敗しました：missing.wav");
  EXPECT_EQ(lines.back(), "右記の音声ファイルのロードに失敗しました_1：missing.wav");
}

// Without a sound device the library runs silent: a sound file that decodes still gives a
// handle (so that a program loading its sounds goes on), which plays nothing.
TEST_F(SoundTest, WithoutADeviceSoundsLoadButDoNotPlay) {
  platform::SoundDevice* taken = nullptr;  // the device is busy elsewhere
  ASSERT_EQ(platform::OpenSoundDevice(&taken), platform::kSoundOk);
  Start();
  EXPECT_EQ(kumo::Sound().device, nullptr);
  EXPECT_TRUE(
      Logged("DirectSound インターフェースの取得を行います....  "
             "DirectSoundインターフェースの作成に失敗しました"));
  const int sound = LoadTone(3);
  ASSERT_NE(sound, -1);
  EXPECT_EQ(GetSoundRecord(sound)->bufferCount, 0);
  EXPECT_EQ(StartSound(sound, 1, 1), -1);
  EXPECT_EQ(StopSound(sound), -1);
  EXPECT_EQ(Playing(sound), -1);
  EXPECT_EQ(LoadSoundFile("missing.wav", 3, -1), -1);
  EXPECT_EQ(EndLibrary(), 0);
  // Its record and PCM were freed with the rest.
  EXPECT_EQ(LogLines().back(), "");
  EXPECT_EQ(LogLines()[LogLines().size() - 2],
            "Alloc memory dump\tTotal size:0(0.000kb)  Alloc num:0");
  platform::CloseSoundDevice(taken);
}

}  // namespace
