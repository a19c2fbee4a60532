// The sound device's calls: the device and its buffers kept under the sound guard, the mix
// brought up to now before each call, and the output chosen by the backend.
#include "kumo/platform/sound_device.h"

#include <algorithm>
#include <new>

#include "kumo/platform/backend.h"
#include "kumo/platform/play_buffer_record.h"
#include "kumo/platform/sound_mixer.h"

namespace kumo::platform {

namespace {

// The flag bits CreatePlayBuffer accepts. Any other bit set in its flags makes it return
// kSoundInvalidParams before the format is looked at.
constexpr uint32_t kKnownFlags = kPlayBufferStatic | kPlayControlFrequency | kPlayControlPan |
                                 kPlayControlVolume | kPlayBufferGlobalFocus;
// Buffer sizes the device takes, in bytes.
constexpr uint32_t kLeastBufferBytes = 4;
// PlayBufferAccepts refuses any size above this bound, so no data vector larger than this is ever
// allocated.
constexpr uint32_t kMostBufferBytes = 0x0FFFFFFF;

// OpenSoundDevice sets this primary format on every new device: PCM, 2 channels, 44100 Hz, 16
// bits, 4-byte frames. 44100 * 4 is the bytes per second at that frame size.
constexpr WaveFormat kFirstPrimary = {kWaveFormatPcm, 2, 44100, 44100 * 4, 4, 16, 0};

// The one open device. It is read and written only under SoundGuard, and OpenSoundDevice refuses a
// second device while it is set.
SoundDevice* gDevice = nullptr;

// Shared by SetOutputFormat, CreatePlayBuffer and PlayBufferAccepts. The format must pass
// IsPlainPcm and have a rate from kPlayFrequencyMin to kPlayFrequencyMax, both ends included.
bool PlayableFormat(const WaveFormat& format) {
  return IsPlainPcm(format) && format.samplesPerSecond >= kPlayFrequencyMin &&
         format.samplesPerSecond <= kPlayFrequencyMax;
}

// The guard held, and the mix brought up to now, for a call on a buffer.
class BufferCall {
 public:
  // The lock is taken in the member initializer, so catchUp runs with the guard held. A null
  // buffer only takes the lock. The guard stays held until the BufferCall leaves scope, which is
  // the end of the calling function.
  explicit BufferCall(PlayBuffer* buffer) : hold_(SoundGuard()) {
    if (buffer != nullptr) buffer->device->output->catchUp(buffer->device);
  }

 private:
  std::lock_guard<std::mutex> hold_;
};

}  // namespace

std::mutex& SoundGuard() {
  // Never destroyed: the headless output finishes its file at exit.
  static std::mutex* guard = new std::mutex;
  return *guard;
}

// Allocation and the choice of output happen outside the lock. Only the test and claim of gDevice
// run under it, so of two opens racing, one succeeds.
SoundResult OpenSoundDevice(SoundDevice** device) {
  if (device == nullptr) return kSoundInvalidParams;
  *device = nullptr;
  auto* opened = new (std::nothrow) SoundDevice;
  if (opened == nullptr) return kSoundOutOfMemory;
  opened->output = &Choose(kSdlSoundOutput, kHeadlessSoundOutput);
  opened->primary = kFirstPrimary;
  {
    std::lock_guard<std::mutex> hold(SoundGuard());
    // A device is already open, so the new one is discarded and *device stays null.
    if (gDevice != nullptr) {
      delete opened;
      return kSoundInvalidCall;
    }
    gDevice = opened;
  }
  // start runs without the guard held. gDevice is already claimed, so no other open can succeed
  // meanwhile, and on failure the slot is given back.
  if (!opened->output->start(opened)) {
    std::lock_guard<std::mutex> hold(SoundGuard());
    gDevice = nullptr;
    delete opened;
    return kSoundNoDevice;
  }
  *device = opened;
  return kSoundOk;
}

// The mix is caught up under the guard, then the output is stopped without it, and only then are
// the buffers and the device freed. Any PlayBuffer pointer a caller still holds refers to freed
// memory after this.
void CloseSoundDevice(SoundDevice* device) {
  if (device == nullptr) return;
  {
    std::lock_guard<std::mutex> hold(SoundGuard());
    device->output->catchUp(device);
  }
  device->output->stop(device);
  std::lock_guard<std::mutex> hold(SoundGuard());
  for (PlayBuffer* buffer : device->buffers) delete buffer;
  // gDevice is cleared only when it is this device.
  if (gDevice == device) gDevice = nullptr;
  delete device;
}

// The format is checked first. The mix is brought up to now in the old format before follow
// switches the output. primary changes only when follow succeeds; otherwise it keeps its old
// value.
SoundResult SetOutputFormat(SoundDevice* device, const WaveFormat& format) {
  if (device == nullptr) return kSoundInvalidParams;
  if (!PlayableFormat(format)) return kSoundBadFormat;
  {
    std::lock_guard<std::mutex> hold(SoundGuard());
    device->output->catchUp(device);
  }
  if (!device->output->follow(device, format)) return kSoundFailed;
  std::lock_guard<std::mutex> hold(SoundGuard());
  device->primary = format;
  return kSoundOk;
}

// The caps are the same for every device, and the hardware memory is reported as 0.
SoundResult DescribeSoundDevice(SoundDevice* device, SoundDeviceCaps* caps) {
  if (device == nullptr || caps == nullptr) return kSoundInvalidParams;
  *caps = {true, true, true, true, true, true, true, true, kPlayFrequencyMin, kPlayFrequencyMax,
           0,    0};
  return kSoundOk;
}

std::vector<SoundDriver> ListSoundDrivers() {
  // Uses the same Choose call as OpenSoundDevice and needs no open device.
  return Choose(kSdlSoundOutput, kHeadlessSoundOutput).drivers();
}

// Example: 16-bit stereo with blockAlign 4 takes 4 to 0x0FFFFFFF bytes, and 3 bytes fail. An 8-bit
// mono format still needs 4 bytes.
bool PlayBufferAccepts(const WaveFormat& format, uint32_t bytes) {
  return PlayableFormat(format) && bytes >= kLeastBufferBytes && bytes <= kMostBufferBytes &&
         bytes >= format.blockAlign;
}

SoundResult CreatePlayBuffer(SoundDevice* device, const WaveFormat& format, uint32_t bytes,
                             uint32_t flags, PlayBuffer** buffer) {
  if (device == nullptr || buffer == nullptr) return kSoundInvalidParams;
  *buffer = nullptr;
  if ((flags & ~kKnownFlags) != 0) return kSoundInvalidParams;
  if (!PlayableFormat(format)) return kSoundBadFormat;
  // The format was checked just above, so a bad format gives kSoundBadFormat and only a bad size
  // reaches kSoundInvalidParams here.
  if (!PlayBufferAccepts(format, bytes)) return kSoundInvalidParams;
  auto* made = new (std::nothrow) PlayBuffer;
  if (made == nullptr) return kSoundOutOfMemory;
  try {
    made->data = std::make_shared<PlayData>();
    // Silence differs by sample width: 8-bit samples centre on 0x80, and 16-bit samples on 0.
    made->data->bytes.assign(bytes, format.bitsPerSample == 8 ? 0x80 : 0);
  } catch (const std::bad_alloc&) {
    delete made;
    return kSoundOutOfMemory;
  }
  made->device = device;
  made->format = format;
  made->flags = flags;
  // Whole frames only; bytes after the last full frame are not counted. Example: 10 bytes at
  // blockAlign 4 give 2 frames.
  made->frames = bytes / format.blockAlign;
  made->frequency = format.samplesPerSecond;
  // The guard is taken and the mix caught up before the buffer joins device->buffers, so the mixer
  // never sees a buffer that is only half set.
  BufferCall call(made);
  device->buffers.push_back(made);
  *buffer = made;
  return kSoundOk;
}

SoundResult DuplicatePlayBuffer(SoundDevice* device, PlayBuffer* original, PlayBuffer** copy) {
  if (device == nullptr || original == nullptr || copy == nullptr) return kSoundInvalidParams;
  *copy = nullptr;
  BufferCall call(original);
  // The copy shares the original's data pointer and its format, flags, volume, pan and frequency.
  // Only its play state is reset below.
  auto* made = new (std::nothrow) PlayBuffer(*original);
  if (made == nullptr) return kSoundOutOfMemory;
  made->playing = false;
  made->looping = false;
  made->position = 0;
  device->buffers.push_back(made);
  *copy = made;
  return kSoundOk;
}

void ReleasePlayBuffer(PlayBuffer* buffer) {
  if (buffer == nullptr) return;
  BufferCall call(buffer);
  std::vector<PlayBuffer*>& buffers = buffer->device->buffers;
  // Erases every entry equal to buffer, and frees it only after that, while the guard is still
  // held.
  buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
  delete buffer;
}

SoundResult LockPlayBuffer(PlayBuffer* buffer, uint32_t offset, uint32_t bytes,
                           PlayRegions* regions) {
  if (buffer == nullptr || regions == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  std::vector<uint8_t>& data = buffer->data->bytes;
  const uint32_t size = static_cast<uint32_t>(data.size());
  // offset must lie inside the data, and bytes must be nonzero and at most the whole size.
  // Example: size 100, offset 90, bytes 30 give 10 bytes at 90, then 20 bytes from the start.
  if (offset >= size || bytes == 0 || bytes > size) return kSoundInvalidParams;
  // The locked flag lives on the data, which duplicates share, so one lock at a time covers every
  // buffer using it.
  if (buffer->data->locked) return kSoundInvalidCall;
  buffer->data->locked = true;
  const uint32_t first = std::min(bytes, size - offset);
  *regions = {data.data() + offset, first, bytes > first ? data.data() : nullptr, bytes - first};
  return kSoundOk;
}

SoundResult UnlockPlayBuffer(PlayBuffer* buffer, const PlayRegions& regions) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  uint8_t* start = buffer->data->bytes.data();
  const size_t size = buffer->data->bytes.size();
  // The region must start within [start, start + size] and not run past the end. A start equal to
  // start + size passes only with 0 bytes.
  const auto inside = [start, size](const uint8_t* at, uint32_t bytes) {
    return at >= start && at <= start + size && bytes <= size - (at - start);
  };
  // An unlocked buffer gives kSoundInvalidCall before the regions are checked.
  if (!buffer->data->locked) return kSoundInvalidCall;
  if (regions.first == nullptr || !inside(regions.first, regions.firstBytes) ||
      (regions.second != nullptr && !inside(regions.second, regions.secondBytes))) {
    return kSoundInvalidParams;
  }
  // The regions are checked only to lie inside the data, not to match the ones LockPlayBuffer
  // returned.
  buffer->data->locked = false;
  return kSoundOk;
}

SoundResult PlayPlayBuffer(PlayBuffer* buffer, bool looping) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  // The position is left as it is, so play resumes from where it stopped or was set.
  buffer->playing = true;
  buffer->looping = looping;
  return kSoundOk;
}

SoundResult StopPlayBuffer(PlayBuffer* buffer) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  buffer->playing = false;
  return kSoundOk;
}

SoundResult PlayBufferStatus(PlayBuffer* buffer, PlayStatus* status) {
  if (buffer == nullptr || status == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  *status = {buffer->playing, buffer->playing && buffer->looping};
  return kSoundOk;
}

SoundResult PlayBufferPosition(PlayBuffer* buffer, uint32_t* offset) {
  if (buffer == nullptr || offset == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  *offset = static_cast<uint32_t>(buffer->position >> 32) * buffer->format.blockAlign;
  return kSoundOk;
}

SoundResult SetPlayBufferPosition(PlayBuffer* buffer, uint32_t offset) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  // The offset rounds down to a frame's start, and the fraction is cleared. Example: offset 13 at
  // blockAlign 4 gives frame 3, so the position becomes 3 << 32.
  const uint32_t frame = offset / buffer->format.blockAlign;
  if (frame >= buffer->frames) return kSoundInvalidParams;
  buffer->position = uint64_t{frame} << 32;
  return kSoundOk;
}

SoundResult SetPlayBufferVolume(PlayBuffer* buffer, int32_t hundredthsOfDecibel) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  // The control is checked before the range, so a buffer made without it gets kSoundNoControl even
  // for an out-of-range value.
  if ((buffer->flags & kPlayControlVolume) == 0) return kSoundNoControl;
  if (hundredthsOfDecibel < kPlayVolumeMin || hundredthsOfDecibel > kPlayVolumeMax) {
    return kSoundInvalidParams;
  }
  buffer->volume = hundredthsOfDecibel;
  // The gains are recomputed from the stored volume and pan while the guard is held.
  UpdateGains(buffer);
  return kSoundOk;
}

SoundResult SetPlayBufferPan(PlayBuffer* buffer, int32_t pan) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  if ((buffer->flags & kPlayControlPan) == 0) return kSoundNoControl;
  if (pan < kPlayPanLeft || pan > kPlayPanRight) return kSoundInvalidParams;
  buffer->pan = pan;
  UpdateGains(buffer);
  return kSoundOk;
}

SoundResult SetPlayBufferFrequency(PlayBuffer* buffer, uint32_t hz) {
  if (buffer == nullptr) return kSoundInvalidParams;
  BufferCall call(buffer);
  if ((buffer->flags & kPlayControlFrequency) == 0) return kSoundNoControl;
  // kPlayOriginalFrequency restores the format's own rate and skips the range check.
  if (hz == kPlayOriginalFrequency) {
    buffer->frequency = buffer->format.samplesPerSecond;
    return kSoundOk;
  }
  if (hz < kPlayFrequencyMin || hz > kPlayFrequencyMax) return kSoundInvalidParams;
  buffer->frequency = hz;
  return kSoundOk;
}

}  // namespace kumo::platform
