// The sound decoder: the kinds tried in order over the rewound stream, the PCM delivered from the
// work buffer, and the whole sound decoded into one block.
#include "kumo/sound/sound_decoder.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "kumo/sound/sound_kinds.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

namespace {

using OpenKind = int (*)(SoundDecoder*);
constexpr OpenKind kKinds[] = {OpenPcmWav, OpenCompressedWav, OpenVorbis, OpenMp3};

uint32_t Refill(SoundDecoder* decoder) {
  switch (decoder->kind) {
    case kSoundPcmWav:
      return RefillPcmWav(decoder);
    case kSoundConverted:
      return RefillConverted(decoder);
    default:
      return RefillVorbis(decoder);
  }
}

// Whether PCM is waiting in the work buffer, refilling it when empty.
bool HasPcm(SoundDecoder* decoder) {
  if (decoder->workPosition < decoder->workAvailable) return true;
  if (decoder->ended) return false;
  decoder->workAvailable = Refill(decoder);
  decoder->workPosition = 0;
  if (decoder->workAvailable == 0) decoder->ended = 1;
  return decoder->workAvailable > 0;
}

// Encoded sound is this many times smaller than its PCM at the most, as far as a first block
// size goes: a length read from a damaged header takes no more, and the block grows when the
// sound really is longer.
constexpr uint64_t kMostPcmPerEncodedByte = 64;

// The PCM bytes expected, which the whole sound's block is first made for.
uint64_t EstimatedPcmSize(const SoundDecoder& decoder) {
  const uint64_t frameBytes = decoder.pcmFormat.blockAlign;
  uint64_t estimate = 0;
  switch (decoder.kind) {
    case kSoundPcmWav:
      return decoder.dataSize;
    case kSoundConverted:
      estimate = decoder.totalSamples >= 0
                     ? static_cast<uint64_t>(decoder.totalSamples) * frameBytes
                     : platform::EstimatePcmSize(decoder.conversion, decoder.compressedSize);
      break;
    default:
      estimate = (static_cast<uint64_t>(decoder.totalSamples) + 44100) * frameBytes;
      break;
  }
  const uint64_t most = kMostPcmPerEncodedByte * static_cast<uint64_t>(decoder.streamSize) +
                        decoder.pcmFormat.averageBytesPerSecond;
  return std::min(estimate, most);
}

}  // namespace

int StreamSize(const StreamSource& source) {
  if (source.ops->seek(source.data, 0, 2) != 0) return -1;
  const int size = source.ops->tell(source.data);
  if (source.ops->seek(source.data, 0, 0) != 0) return -1;
  return size;
}

bool ReadExactly(const StreamSource& source, void* destination, int bytes) {
  if (bytes == 0) return true;
  return bytes > 0 && source.ops->read(destination, 1, bytes, source.data) == bytes;
}

uint32_t RefillPcmWav(SoundDecoder* decoder) {
  const uint64_t left = decoder->dataSize - decoder->delivered;
  const int bytes = static_cast<int>(std::min<uint64_t>(left, decoder->workSize));
  if (bytes == 0) return 0;
  const StreamSource& source = decoder->source;
  const int read = source.ops->read(decoder->work, 1, bytes, source.data);
  return read > 0 ? static_cast<uint32_t>(read) : 0;
}

int SoundDecoderOpen(const StreamSource& source, SoundDecoder* decoder) {
  const int streamSize = StreamSize(source);
  for (OpenKind open : kKinds) {
    *decoder = {};
    decoder->source = source;
    decoder->streamSize = streamSize;
    if (source.ops->seek(source.data, 0, 0) != 0 || open(decoder) != 0) continue;
    if (decoder->workSize > INT_MAX) {
      SoundDecoderClose(decoder);
      continue;
    }
    decoder->work = static_cast<uint8_t*>(
        TrackedAlloc(static_cast<int>(decoder->workSize), __FILE__, __LINE__));
    if (decoder->work == nullptr) {
      SoundDecoderClose(decoder);
      return -1;
    }
    // PCM WAV data is read from the stream as it is delivered.
    if (decoder->kind == kSoundPcmWav) source.ops->seek(source.data, decoder->dataStart, 0);
    decoder->open = 1;
    return 0;
  }
  *decoder = {};
  return -1;
}

uint32_t SoundDecoderRead(SoundDecoder* decoder, void* destination, uint32_t bytes) {
  auto* out = static_cast<uint8_t*>(destination);
  uint32_t done = 0;
  while (done < bytes && HasPcm(decoder)) {
    const uint32_t part = std::min(bytes - done, decoder->workAvailable - decoder->workPosition);
    std::memcpy(out + done, decoder->work + decoder->workPosition, part);
    decoder->workPosition += part;
    done += part;
    decoder->delivered += part;
  }
  return done;
}

void SoundDecoderClose(SoundDecoder* decoder) {
  CloseConverted(decoder);
  CloseVorbis(decoder);
  TrackedFree(decoder->work);
  decoder->work = nullptr;
  decoder->open = 0;
}

void SoundDecoderFormat(const SoundDecoder* decoder, platform::WaveFormat* formatOut) {
  *formatOut = decoder->pcmFormat;
}

int DecodeSoundToPcm(SoundDecoder* decoder, platform::WaveFormat* formatOut, uint8_t** dataOut,
                     uint32_t* sizeOut) {
  uint64_t capacity = std::max<uint64_t>(EstimatedPcmSize(*decoder), 1);
  if (capacity > INT_MAX) return -1;
  auto* block = static_cast<uint8_t*>(TrackedAlloc(static_cast<int>(capacity), __FILE__, __LINE__));
  if (block == nullptr) return -1;
  uint64_t size = 0;
  if (decoder->kind == kSoundPcmWav) {
    const StreamSource& source = decoder->source;
    source.ops->seek(source.data, decoder->dataStart, 0);
    const int read =
        decoder->dataSize == 0
            ? 0
            : source.ops->read(block, 1, static_cast<int>(decoder->dataSize), source.data);
    size = read > 0 ? static_cast<uint64_t>(read) : 0;
  } else {
    size = SoundDecoderRead(decoder, block, static_cast<uint32_t>(capacity));
    // The estimate can fall short (a variable bitrate, a stream longer than its header says):
    // the block grows until the sound is all there.
    while (size == capacity && HasPcm(decoder)) {
      const uint64_t grown = capacity + std::max<uint64_t>(capacity / 2, decoder->workSize);
      if (grown > INT_MAX) {
        TrackedFree(block);
        return -1;
      }
      auto* larger =
          static_cast<uint8_t*>(TrackedAlloc(static_cast<int>(grown), __FILE__, __LINE__));
      if (larger == nullptr) {
        TrackedFree(block);
        return -1;
      }
      std::memcpy(larger, block, size);
      TrackedFree(block);
      block = larger;
      capacity = grown;
      size += SoundDecoderRead(decoder, block + size, static_cast<uint32_t>(capacity - size));
    }
  }
  SoundDecoderFormat(decoder, formatOut);
  *dataOut = block;
  *sizeOut = static_cast<uint32_t>(size);
  return 0;
}

}  // namespace kumo
