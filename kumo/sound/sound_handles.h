// Sound handles: each a decoded sound held in up to ten play buffers, so that it can sound
// several times at once.
#pragma once

#include <cstdint>

#include "kumo/image/handle.h"
#include "kumo/platform/sound_device.h"
#include "kumo/platform/wave_format.h"

namespace kumo {

constexpr int kSoundSlots = 4096;
constexpr int kSoundPlayBuffers = 10;

struct SoundBuffer {
  int valid;
  platform::PlayBuffer* buffer;
};

struct SoundRecord {
  int id;  // the check number
  int handle;
  SoundBuffer buffers[kSoundPlayBuffers];
  platform::WaveFormat format;
  uint8_t* pcm;  // tracked, kept while the handle lives
  uint32_t pcmSize;
  int bufferCount;    // buffers made
  int currentBuffer;  // the one started last
};

using SoundTable = HandleTable<SoundRecord, kHandleSound, kSoundSlots>;
SoundTable& Sounds();

// The record a handle names, or none.
SoundRecord* GetSoundRecord(int handle);

// A new handle with an empty record, or -1 (logged).
int AddSoundData();
// Stops and releases the sound's buffers and frees it. 0, or -1 for an invalid handle.
int DeleteSound(int handle);
// Deletes every sound in slot order. 0.
int DeleteAllSounds();

// Makes the sound's buffers: the first for the format and size, the others its duplicates.
// 0; the first buffer refused ends the program.
int CreateSoundBuffers(const platform::WaveFormat& format, uint32_t byteSize, int bufferCount,
                       int handle);
// A sound handle for a file image held in memory, with `bufferCount` (at most 10) buffers;
// -1 (logged) when it does not decode. While there is no sound device the handle has no buffers
// and stays silent.
int LoadSoundFromMemory(const uint8_t* fileImage, int size, int bufferCount);
int LoadSoundFile(const char* path, int bufferCount, int reserved);

// playType 0 waits until the sound ends, 3 loops, any other plays once in the background.
// fromTop 1 starts from the beginning.
int StartSound(int handle, int playType, int fromTop);
int StopSound(int handle);
// 1 when a buffer of the sound plays, 0 when none does, -1 for an invalid handle.
int IsSoundPlaying(int handle);

}  // namespace kumo
