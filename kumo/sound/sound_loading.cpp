// Sounds loaded from files or file images: decoded whole to PCM and copied into their play
// buffers.
#include <algorithm>
#include <cstring>

#include "kumo/core/bodies.h"
#include "kumo/core/fatal_exit.h"
#include "kumo/sound/sound_decoder.h"
#include "kumo/sound/sound_handles.h"
#include "kumo/sound/sound_system.h"
#include "kumo/support/log.h"
#include "kumo/support/streams.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

namespace {

// Static buffers that follow their frequency, pan and volume and play without focus; failing
// that, without the frequency control and the focus setting.
constexpr uint32_t kFullControls = platform::kPlayBufferStatic | platform::kPlayControlFrequency |
                                   platform::kPlayControlPan | platform::kPlayControlVolume |
                                   platform::kPlayBufferGlobalFocus;
// CreateSoundBuffers tries the full set first and this one only when the device refuses it, for
// the first buffer alone.
constexpr uint32_t kFewerControls =
    platform::kPlayBufferStatic | platform::kPlayControlPan | platform::kPlayControlVolume;

// Copies the PCM into every buffer of the sound. False (logged) when a buffer refuses.
bool FillBuffers(const SoundRecord& record) {
  // Each buffer is locked over bytes 0 to pcmSize, and the lock may hand the space back as two
  // regions, so the PCM is split between them: with pcmSize 400 and firstBytes 300, bytes 0–299 go
  // to the first region and 300–399 to the second.
  for (int i = 0; i < record.bufferCount; ++i) {
    platform::PlayBuffer* buffer = record.buffers[i].buffer;
    platform::PlayRegions regions{};
    if (platform::SoundFailed(platform::LockPlayBuffer(buffer, 0, record.pcmSize, &regions))) {
      LogWrite("サウンドデータの転送に失敗しました_1");
      return false;
    }
    std::memcpy(regions.first, record.pcm, regions.firstBytes);
    if (regions.second != nullptr) {
      std::memcpy(regions.second, record.pcm + regions.firstBytes, regions.secondBytes);
    }
    if (platform::SoundFailed(platform::UnlockPlayBuffer(buffer, regions))) {
      LogWrite("サウンドデータの転送に失敗しました_2");
      return false;
    }
  }
  return true;
}

}  // namespace

int CreateSoundBuffers(const platform::WaveFormat& format, uint32_t byteSize, int bufferCount,
                       int handle) {
  SoundRecord* record = GetSoundRecord(handle);
  platform::SoundDevice* device = Sound().device;
  if (record == nullptr || device == nullptr) return -1;
  platform::PlayBuffer* first = nullptr;
  // Refusal of both control sets ends the program, which is why LoadSoundFromMemory checks
  // PlayBufferAccepts before calling this.
  if (platform::SoundFailed(
          platform::CreatePlayBuffer(device, format, byteSize, kFullControls, &first)) &&
      platform::SoundFailed(
          platform::CreatePlayBuffer(device, format, byteSize, kFewerControls, &first))) {
    FatalExit("DirectSoundBuffer の作成に失敗しました");
  }
  record->buffers[0] = {1, first};
  int made = 1;
  // Duplicates are added until bufferCount is reached or one is refused, and bufferCount then
  // records how many exist: asking for 4 with the third refused leaves 2; a count of 0 or less
  // still leaves the first buffer alone.
  while (made < bufferCount) {
    platform::PlayBuffer* copy = nullptr;
    if (platform::SoundFailed(platform::DuplicatePlayBuffer(device, first, &copy))) break;
    record->buffers[made++] = {1, copy};
  }
  record->bufferCount = made;
  return 0;
}

int LoadSoundFromMemory(const uint8_t* fileImage, int size, int bufferCount) {
  // A count above kSoundPlayBuffers is refused here, whereas LoadSoundFile clamps it before
  // calling.
  if (bufferCount > kSoundPlayBuffers) return -1;
  const int handle = AddSoundData();
  if (handle == -1) return -1;
  MemStream* stream = MemStreamOpen(fileImage, size);
  const StreamSource source{&GetMemStreamOps(), stream};
  SoundDecoder decoder{};
  // A failed open leaves the decoder empty, so only the stream and the new handle have to be
  // undone.
  if (stream == nullptr || SoundDecoderOpen(source, &decoder) != 0) {
    if (stream != nullptr) source.ops->close(stream);
    DeleteSound(handle);
    return LogWrite("音声ファイルのＰＣＭへの変換に失敗しました");
  }
  platform::WaveFormat format{};
  uint8_t* pcm = nullptr;
  uint32_t pcmSize = 0;
  const int decoded = DecodeSoundToPcm(&decoder, &format, &pcm, &pcmSize);
  // The PCM sits in its own block by now, so the decoder and stream are closed before the result
  // is checked; from here the block belongs to the record and DeleteSound frees it.
  SoundDecoderClose(&decoder);
  source.ops->close(stream);
  if (decoded != 0) {
    DeleteSound(handle);
    return LogWrite("音声ファイルを格納するメモリ領域の確保に失敗しました");
  }
  SoundRecord* record = GetSoundRecord(handle);
  record->format = format;
  record->pcm = pcm;
  record->pcmSize = pcmSize;
  // Data that gave no sound, or a sound the device cannot play, fails here: a refused first
  // buffer would end the program.
  if (!platform::PlayBufferAccepts(format, pcmSize)) {
    DeleteSound(handle);
    return LogWrite("音声ファイルのＰＣＭへの変換に失敗しました");
  }
  // Without a device the handle keeps its PCM but gets no buffers, and starting it later returns
  // -1.
  if (Sound().device == nullptr) return handle;
  CreateSoundBuffers(format, pcmSize, bufferCount, handle);
  if (!FillBuffers(*record)) {
    DeleteSound(handle);
    return -1;
  }
  return handle;
}

// The third parameter is accepted and ignored.
int LoadSoundFile(const char* path, int bufferCount, int) {
  uint8_t* image = nullptr;
  int size = 0;
  if (LoadWholeFile(path, &image, &size) != 0) {
    return LogWriteFormat("右記の音声ファイルのロードに失敗しました_1：%s", path);
  }
  // The count is clamped to 10 so a larger one is not refused as in LoadSoundFromMemory; the file
  // image is freed whatever the result, as the sound keeps only its decoded PCM.
  const int handle = LoadSoundFromMemory(image, size, std::min(bufferCount, kSoundPlayBuffers));
  TrackedFree(image);
  if (handle == -1) return LogWriteFormat("右記の音声ファイルのロードに失敗しました_2：%s", path);
  return handle;
}

int LoadSoundFileBody(const char* path, int playBuffers, int unused) {
  return LoadSoundFile(path, playBuffers, unused);
}

}  // namespace kumo
