// Ogg Vorbis through libvorbisfile, reading through the decoder's stream.
#include <vorbis/vorbisfile.h>

#include <climits>

#include "kumo/sound/sound_kinds.h"
#include "kumo/support/tracked_memory.h"

namespace kumo {

namespace {

// The decoder's work buffer size, so each ov_read call returns at most 4096 bytes.
constexpr uint32_t kVorbisWorkBytes = 4096;

StreamSource& Source(void* data) { return *static_cast<StreamSource*>(data); }

// The count is clamped so that size times count fits an int: with size 4 at most 536870911 items
// are asked for, and any result of 0 or below from the source is reported as 0.
size_t VorbisRead(void* destination, size_t size, size_t count, void* data) {
  if (size == 0 || count == 0 || size > INT_MAX) return 0;
  const size_t most = INT_MAX / size;
  const StreamSource& source = Source(data);
  const int read = source.ops->read(destination, static_cast<int>(size),
                                    static_cast<int>(count < most ? count : most), source.data);
  return read > 0 ? static_cast<size_t>(read) : 0;
}

// Offsets outside the int range fail with -1 instead of being truncated; the origin is passed on
// unchanged.
int VorbisSeek(void* data, ogg_int64_t offset, int origin) {
  if (offset < INT_MIN || offset > INT_MAX) return -1;
  const StreamSource& source = Source(data);
  return source.ops->seek(source.data, static_cast<int>(offset), origin) == 0 ? 0 : -1;
}

long VorbisTell(void* data) {
  const StreamSource& source = Source(data);
  return source.ops->tell(source.data);
}

// The stream belongs to the decoder's caller.
constexpr ov_callbacks kStreamCallbacks = {VorbisRead, VorbisSeek, nullptr, VorbisTell};

}  // namespace

int OpenVorbis(SoundDecoder* decoder) {
  auto* vorbis =
      static_cast<OggVorbis_File*>(TrackedAllocZero(sizeof(OggVorbis_File), __FILE__, __LINE__));
  if (vorbis == nullptr) return -1;
  // The datasource is the address of the decoder's own source, so the decoder has to stay at its
  // address while the Vorbis file is open.
  if (ov_open_callbacks(&decoder->source, vorbis, nullptr, 0, kStreamCallbacks) != 0) {
    TrackedFree(vorbis);
    return -1;
  }
  const vorbis_info* info = ov_info(vorbis, -1);
  const ogg_int64_t total = ov_pcm_total(vorbis, -1);
  // Channels are capped at 0x7FFF so blockAlign, channels times 2, fits a uint16 (0x7FFF × 2 =
  // 65534); a negative total means the length is unknown.
  if (info == nullptr || info->channels < 1 || info->channels > 0x7FFF || info->rate <= 0 ||
      total < 0) {
    ov_clear(vorbis);
    TrackedFree(vorbis);
    return -1;
  }
  const uint16_t blockAlign = static_cast<uint16_t>(info->channels * 2);
  decoder->pcmFormat = {platform::kWaveFormatPcm,
                        static_cast<uint16_t>(info->channels),
                        static_cast<uint32_t>(info->rate),
                        static_cast<uint32_t>(info->rate) * blockAlign,
                        blockAlign,
                        16,
                        0};
  decoder->totalSamples = total;
  const uint64_t bytes = static_cast<uint64_t>(total) * blockAlign;
  // A 60-second stereo sound at 44100 Hz has 2646000 samples, so 2646000 × 4 = 10584000 bytes;
  // anything above UINT32_MAX is clamped.
  decoder->dataSize = bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
  decoder->vorbis = vorbis;
  decoder->kind = kSoundVorbis;
  decoder->workSize = kVorbisWorkBytes;
  return 0;
}

uint32_t RefillVorbis(SoundDecoder* decoder) {
  for (;;) {
    int link = 0;
    // The arguments 0, 2 and 1 ask for little-endian, 2-byte, signed samples, matching the 16-bit
    // pcmFormat set at open.
    const long got = ov_read(decoder->vorbis, reinterpret_cast<char*>(decoder->work),
                             static_cast<int>(decoder->workSize), 0, 2, 1, &link);
    if (got > 0) return static_cast<uint32_t>(got);
    // A hole in the data is passed over; the end, or a stream that cannot go on, ends the sound.
    if (got != OV_HOLE) return 0;
  }
}

void CloseVorbis(SoundDecoder* decoder) {
  // The null check lets SoundDecoderClose call this for every kind.
  if (decoder->vorbis == nullptr) return;
  ov_clear(decoder->vorbis);
  TrackedFree(decoder->vorbis);
  decoder->vorbis = nullptr;
}

}  // namespace kumo
