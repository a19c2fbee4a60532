// Sounds started, stopped and watched through their play buffers, which a sound's starts take
// in turn so that it can overlap itself.
#include "kumo/core/bodies.h"
#include "kumo/platform/clock.h"
#include "kumo/sound/sound_handles.h"
#include "kumo/sound/sound_system.h"

namespace kumo {

namespace {

// The sound, while the system is up.
SoundRecord* PlayableSound(int handle) {
  return Sound().device == nullptr ? nullptr : GetSoundRecord(handle);
}

}  // namespace

int StartSound(int handle, int playType, int fromTop) {
  SoundRecord* record = PlayableSound(handle);
  // A handle made while there was no device has bufferCount 0 and cannot start.
  if (record == nullptr || record->bufferCount == 0) return -1;
  // The next buffer takes over where the one started last plays now.
  uint32_t position = 0;
  const SoundBuffer& current = record->buffers[record->currentBuffer];
  if (current.valid) platform::PlayBufferPosition(current.buffer, &position);
  // Starts rotate through the buffers: with currentBuffer at 0 and three buffers, starts use
  // buffers 1, 2, 0, 1 and so on; with one buffer every start reuses it.
  record->currentBuffer = (record->currentBuffer + 1) % record->bufferCount;
  platform::PlayBuffer* buffer = record->buffers[record->currentBuffer].buffer;
  platform::PlayStatus status{};
  if (platform::SoundFailed(platform::PlayBufferStatus(buffer, &status))) return -1;
  // A buffer still playing is left as it is when fromTop is 0, returning 0; any other fromTop
  // stops it so it restarts.
  if (status.playing) {
    if (fromTop == 0) return 0;
    platform::StopPlayBuffer(buffer);
  }
  // fromTop 1 starts at byte 0; any other value starts at the position read from the buffer
  // started last, or 0 when that one was never made.
  platform::SetPlayBufferPosition(buffer, fromTop == 1 ? 0 : position);
  if (platform::SoundFailed(platform::PlayPlayBuffer(buffer, playType == 3))) return -1;
  // playType 0 blocks, sleeping a millisecond per round, until no buffer of the sound plays or
  // message processing returns nonzero.
  if (playType == 0) {
    while (ProcessMessageBody() == 0 && IsSoundPlaying(handle) == 1) platform::SleepMillis(1);
  }
  return 0;
}

int StopSound(int handle) {
  SoundRecord* record = PlayableSound(handle);
  if (record == nullptr) return -1;
  for (int i = 0; i < record->bufferCount; ++i) {
    platform::PlayStatus status{};
    // A status that cannot be read ends the stop with -1, and buffers after it are not stopped.
    if (platform::SoundFailed(platform::PlayBufferStatus(record->buffers[i].buffer, &status))) {
      return -1;
    }
    if (status.playing) platform::StopPlayBuffer(record->buffers[i].buffer);
  }
  return 0;
}

int IsSoundPlaying(int handle) {
  SoundRecord* record = PlayableSound(handle);
  if (record == nullptr) return -1;
  for (int i = 0; i < record->bufferCount; ++i) {
    platform::PlayStatus status{};
    // A failed status read leaves the status zeroed, which counts as not playing.
    platform::PlayBufferStatus(record->buffers[i].buffer, &status);
    if (status.playing) return 1;
  }
  return 0;
}

int StartSoundBody(int soundHandle, int playType, int fromStart) {
  return StartSound(soundHandle, playType, fromStart);
}
int StopSoundBody(int soundHandle) { return StopSound(soundHandle); }

}  // namespace kumo
