// The sound system's start and end: the device opened in the best primary format it offers, a
// silent looping buffer that keeps its output running, and the device described in the log.
#include "kumo/sound/sound_system.h"

#include <algorithm>

#include "kumo/sound/sound_handles.h"
#include "kumo/support/log.h"

namespace kumo {

namespace {

using platform::SoundFailed;

// With kSilentFormat's 4-byte frames (2 channels of 16 bits), 400 bytes hold 100 frames; its byte
// rate is 44100 × 4 = 176400.
constexpr uint32_t kSilentBufferBytes = 400;
constexpr platform::WaveFormat kSilentFormat = {
    platform::kWaveFormatPcm, 2, 44100, 44100 * 4, 4, 16, 0};

// Stereo and 16 bits are taken when the device offers them, and the rate is capped at 44100: a
// stereo 16-bit device with a 48000 maximum gives 44100 Hz, blockAlign 4 and 176400 bytes a
// second, while mono 8-bit at 22050 gives blockAlign 1 and 22050.
platform::WaveFormat PrimaryFormat(const platform::SoundDeviceCaps& caps) {
  const uint16_t channels = caps.primaryStereo ? 2 : 1;
  const uint16_t bits = caps.primary16Bit ? 16 : 8;
  const uint32_t rate = std::min<uint32_t>(caps.maxSecondaryRate, 44100);
  const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
  return {platform::kWaveFormatPcm, channels, rate, rate * blockAlign, blockAlign, bits, 0};
}

// Zeros played round and round until the end; none when the device refuses.
platform::PlayBuffer* StartSilentBuffer(platform::SoundDevice* device) {
  platform::PlayBuffer* buffer = nullptr;
  if (SoundFailed(platform::CreatePlayBuffer(
          device, kSilentFormat, kSilentBufferBytes,
          platform::kPlayBufferStatic | platform::kPlayBufferGlobalFocus, &buffer))) {
    LogWrite("無音バッファの作成に失敗しました");
    return nullptr;
  }
  platform::PlayRegions regions{};
  if (SoundFailed(platform::LockPlayBuffer(buffer, 0, kSilentBufferBytes, &regions))) {
    LogWrite("無音バッファのロックに失敗しました");
    platform::ReleasePlayBuffer(buffer);
    return nullptr;
  }
  // For this 16-bit signed format, zero bytes are silence.
  std::fill_n(regions.first, regions.firstBytes, uint8_t{0});
  platform::UnlockPlayBuffer(buffer, regions);
  // Looping keeps the buffer playing until EndSound stops it.
  platform::PlayPlayBuffer(buffer, true);
  return buffer;
}

const char* OkOrNo(bool flag) { return flag ? "OK" : "NO"; }

// Driver lines are indented one level deeper; rates are shown in kHz (44100 as 44.10) and memory
// in KB.
void LogDevice(const platform::SoundDeviceCaps& caps) {
  LogTabIn();
  LogWrite("DirectSound デバイスを列挙します\n");
  LogTabIn();
  for (const platform::SoundDriver& driver : platform::ListSoundDrivers()) {
    LogWriteFormat("モジュール名:%15s  ドライバ記述:%s ", driver.module.c_str(),
                   driver.description.c_str());
  }
  LogTabOut();
  LogPrint("最大サンプリングレート:%.2fKHz 最小サンプリングレート:%.2fKHz ",
           caps.maxSecondaryRate / 1000.0, caps.minSecondaryRate / 1000.0);
  LogPrint("総サウンドメモリ領域:%.2fKB 空きサウンドメモリ領域:%.2fKB \n",
           caps.totalHardwareMemory / 1024.0, caps.freeHardwareMemory / 1024.0);
  LogWrite("利用可能サンプリング精度\n");
  LogPrint(" プライマリ １６bit = %s  ８bit = %s ", OkOrNo(caps.primary16Bit),
           OkOrNo(caps.primary8Bit));
  LogPrint(" セカンダリ １６bit = %s  ８bit = %s \n", OkOrNo(caps.secondary16Bit),
           OkOrNo(caps.secondary8Bit));
  LogWrite("利用可能チャンネル\n");
  LogPrint(" プライマリ MONO = %s  STEREO = %s ", OkOrNo(caps.primaryMono),
           OkOrNo(caps.primaryStereo));
  LogPrint(" セカンダリ MONO = %s  STEREO = %s \n", OkOrNo(caps.secondaryMono),
           OkOrNo(caps.secondaryStereo));
  LogTabOut();
}

}  // namespace

SoundSystem& Sound() {
  static SoundSystem system{};
  return system;
}

int InitSound() {
  SoundSystem& sound = Sound();
  // A second call while the device is up returns -1 and leaves the running system untouched.
  if (sound.device != nullptr) return -1;
  LogWrite("DirectSound の初期化を行います\n");
  LogWrite("DirectSound インターフェースの取得を行います....  ");
  platform::SoundDevice* device = nullptr;
  if (SoundFailed(platform::OpenSoundDevice(&device))) {
    LogWrite("DirectSoundインターフェースの作成に失敗しました\n");
    return -1;
  }
  LogWrite("成功\n");
  // An opened device is ready to play: its output and primary format come with it.
  LogWrite("引き続きインターフェースの初期化処理...  ");
  LogWrite("成功\n");
  platform::SoundDeviceCaps caps{};
  platform::DescribeSoundDevice(device, &caps);
  // A refused primary format is only logged, and the device goes on with the format it opened
  // with.
  if (SoundFailed(platform::SetOutputFormat(device, PrimaryFormat(caps)))) {
    LogWrite("DirectSoundのプライマリサウンドバッファのフォーマット設定に失敗しました\n");
  }
  sound.device = device;
  // A silent buffer that cannot be made leaves silent null, and the start still succeeds.
  sound.silent = StartSilentBuffer(device);
  LogDevice(caps);
  LogWrite("DirectSound の初期化は正常に終了しました\n");
  // Sounds loaded before the device existed have no buffers; they are deleted here.
  DeleteAllSounds();
  return 0;
}

int EndSound() {
  // Sounds loaded while there was no device are silent handles, freed here all the same.
  DeleteAllSounds();
  SoundSystem& sound = Sound();
  // With no device the sounds are still deleted above, but the call returns -1.
  if (sound.device == nullptr) return -1;
  if (sound.silent != nullptr) {
    platform::StopPlayBuffer(sound.silent);
    platform::ReleasePlayBuffer(sound.silent);
  }
  platform::CloseSoundDevice(sound.device);
  // Both pointers are reset so that a later InitSound passes its first check and opens the device
  // anew.
  sound = {};
  LogWrite("DirectSound の終了処理は正常に終了しました\n");
  return 0;
}

}  // namespace kumo
