// Decoding a sound file to linear PCM: the file's kind recognised from its bytes (PCM WAV,
// compressed WAV, Ogg Vorbis, MP3, tried in that order) and a decoder over a stream that
// delivers the PCM piece by piece or whole.
#pragma once

#include <cstdint>

#include "kumo/platform/audio_conversion.h"
#include "kumo/platform/wave_format.h"
#include "kumo/support/streams.h"

struct OggVorbis_File;

namespace kumo {

enum SoundKind {
  kSoundPcmWav = 0,
  kSoundConverted = 1,  // compressed WAV or MP3, through the converter
  kSoundVorbis = 2,
};

struct SoundDecoder {
  int open;
  int ended;
  int kind;
  StreamSource source;
  int streamSize;  // bytes
  int dataStart;      // byte offset of the sound data in the stream
  uint32_t dataSize;  // bytes; Ogg Vorbis: the PCM bytes
  platform::WaveFormat pcmFormat;
  // Compressed WAV and MP3.
  uint8_t* sourceFormat;  // the format block the converter reads (tracked)
  int sourceFormatSize;
  platform::ConversionStream* conversion;
  uint8_t* compressed;  // the whole compressed data (tracked)
  uint32_t compressedSize;
  uint32_t compressedUsed;
  int64_t totalSamples;  // -1 when not counted in advance
  // Ogg Vorbis (tracked).
  OggVorbis_File* vorbis;
  // Decoded PCM waiting to be delivered (tracked).
  uint8_t* work;
  uint32_t workSize;
  uint32_t workAvailable;
  uint32_t workPosition;
  uint64_t delivered;
};

// Recognises the data and prepares the decoder. 0, or -1 when no kind fits (nothing is left
// behind then).
int SoundDecoderOpen(const StreamSource& source, SoundDecoder* decoder);
// Up to `bytes` PCM bytes into `destination`: fewer at the end, 0 once the end is reached.
uint32_t SoundDecoderRead(SoundDecoder* decoder, void* destination, uint32_t bytes);
// Frees what the decoder holds; the stream stays open.
void SoundDecoderClose(SoundDecoder* decoder);
void SoundDecoderFormat(const SoundDecoder* decoder, platform::WaveFormat* formatOut);

// Decodes the whole sound into one new tracked block, which the caller owns. 0, or -1 when
// memory runs out.
int DecodeSoundToPcm(SoundDecoder* decoder, platform::WaveFormat* formatOut, uint8_t** dataOut,
                     uint32_t* sizeOut);

// Reads a file whole into a new tracked block through the file layer. 0, or -1 (logged).
int LoadWholeFile(const char* path, uint8_t** dataOut, int* sizeOut);

}  // namespace kumo
