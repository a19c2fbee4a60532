// The sound handle table: records taken and freed, with their play buffers.
#include "kumo/sound/sound_handles.h"

#include "kumo/support/log.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

// The table is a function-local static, zero-initialised on first use and shared by every sound
// function through this accessor.
SoundTable& Sounds() {
  static SoundTable table{};
  return table;
}

SoundRecord* GetSoundRecord(int handle) { return Sounds().Find(handle); }

int AddSoundData() {
  SoundTable& table = Sounds();
  // A full table or a failed allocation is logged and the log call's result is returned as the
  // failure value; otherwise the zeroed record gets its handle from the table's insertion.
  if (table.Full()) return LogWrite("サウンドの数が許容量を越えました\n");
  auto* record =
      static_cast<SoundRecord*>(TrackedAllocZero(sizeof(SoundRecord), __FILE__, __LINE__));
  if (record == nullptr) return LogWrite("メモリ領域の確保に失敗しました in AddSoundData");
  return table.Insert(record);
}

int DeleteSound(int handle) {
  SoundRecord* record = GetSoundRecord(handle);
  if (record == nullptr) return -1;
  // Stopping is asked only when a first buffer exists, since a handle loaded while there was no
  // device has none.
  if (record->buffers[0].valid) StopSound(handle);
  for (SoundBuffer& buffer : record->buffers) {
    if (buffer.valid) platform::ReleasePlayBuffer(buffer.buffer);
    buffer = {};
  }
  TrackedFree(record->pcm);
  // The record leaves the table before it is freed, so no slot is left naming freed memory.
  Sounds().Remove(record);
  TrackedFree(record);
  return 0;
}

int DeleteAllSounds() {
  SoundTable& table = Sounds();
  for (int slot = 0; slot < table.endIndex; ++slot) {
    if (table.slots[slot] != nullptr) DeleteSound(table.slots[slot]->handle);
  }
  return 0;
}

}  // namespace kumo
