// Sound data held whole in memory and converted to PCM slice by slice.
#include <algorithm>

#include "kumo/sound/sound_kinds.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

namespace {

// Compressed bytes converted at a time: 2048, or one block when blocks are larger (a slice
// smaller than a block would convert nothing).
uint32_t SliceBytes(const SoundDecoder& decoder) {
  const platform::WaveFormat source =
      platform::ReadWaveFormat(decoder.sourceFormat, decoder.sourceFormatSize);
  return std::max<uint32_t>(2048, source.blockAlign);
}

}  // namespace

// Reads all of the compressed data into memory and opens a conversion to the suggested PCM format.
// The work buffer holds `thirds` thirds of a second of PCM, or one slice's PCM when that is
// larger; at 176400 bytes per second and `thirds` 1 that is 58800 bytes. Every failure closes the
// decoder and gives -1.
int StartConversion(SoundDecoder* decoder, uint32_t thirds) {
  platform::WaveFormat pcm{};
  const size_t formatSize = static_cast<size_t>(decoder->sourceFormatSize);
  // The size is cast to int below, so larger data is refused.
  if (!platform::SuggestPcmFormat(decoder->sourceFormat, formatSize, &pcm) ||
      decoder->dataSize > 0x7FFFFFFF) {
    CloseConverted(decoder);
    return -1;
  }
  const int dataSize = static_cast<int>(decoder->dataSize);
  // At least one byte is asked for, so empty data still gets a buffer.
  decoder->compressed =
      static_cast<uint8_t*>(TrackedAlloc(std::max(dataSize, 1), __FILE__, __LINE__));
  if (decoder->compressed == nullptr ||
      decoder->source.ops->seek(decoder->source.data, decoder->dataStart, 0) != 0 ||
      !ReadExactly(decoder->source, decoder->compressed, dataSize)) {
    CloseConverted(decoder);
    return -1;
  }
  decoder->compressedSize = decoder->dataSize;
  decoder->compressedUsed = 0;
  decoder->conversion = platform::OpenConversion(decoder->sourceFormat, formatSize, pcm);
  if (decoder->conversion == nullptr) {
    CloseConverted(decoder);
    return -1;
  }
  decoder->pcmFormat = pcm;
  const uint64_t slicePcm = platform::EstimatePcmSize(decoder->conversion, SliceBytes(*decoder));
  const uint64_t work =
      std::max<uint64_t>(uint64_t{pcm.averageBytesPerSecond} * thirds / 3, slicePcm);
  // The work size must also fit in 31 bits.
  if (work > 0x7FFFFFFF) {
    CloseConverted(decoder);
    return -1;
  }
  decoder->workSize = static_cast<uint32_t>(work);
  return 0;
}

// Converts the next slice of the compressed data into the work buffer and gives the PCM bytes it
// produced; 0 once every compressed byte has been used.
uint32_t RefillConverted(SoundDecoder* decoder) {
  if (decoder->compressedUsed >= decoder->compressedSize) return 0;
  const uint32_t left = decoder->compressedSize - decoder->compressedUsed;
  const uint32_t slice = std::min(left, SliceBytes(*decoder));
  platform::ConvertedBytes converted{};
  // The final slice, the one that reaches the end of the data, is flagged so the conversion can
  // flush what it still holds.
  const bool ok =
      platform::ConvertSound(decoder->conversion, decoder->compressed + decoder->compressedUsed,
                             slice, decoder->work, decoder->workSize, slice == left, &converted);
  decoder->compressedUsed += static_cast<uint32_t>(converted.sourceUsed);
  // Malformed data ends the sound after what converted before the fault.
  if (!ok) decoder->compressedUsed = decoder->compressedSize;
  return static_cast<uint32_t>(converted.pcmProduced);
}

// Frees the conversion, the compressed data and the source format, clearing each pointer.
void CloseConverted(SoundDecoder* decoder) {
  platform::CloseConversion(decoder->conversion);
  decoder->conversion = nullptr;
  TrackedFree(decoder->compressed);
  decoder->compressed = nullptr;
  TrackedFree(decoder->sourceFormat);
  decoder->sourceFormat = nullptr;
}

}  // namespace kumo
