// Decoding the game's sounds to PCM as loading does: the battle music (MP3) against libmpg123
// decoding the same file on its own, and a PCM WAV effect against the memcpy of its data.
#include <mpg123.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/peer_ratio.h"
#include "kumo/sound/sound_decoder.h"
#include "kumo/support/streams.h"
#include "kumo/support/tracked_memory.h"

namespace {

std::vector<uint8_t> MediaFile(const char* name) {
  std::ifstream in(std::string(KUMO_SOURCE_DIR) + "/media/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The whole sound through a memory stream, as LoadSoundFromMemory decodes it; PCM bytes.
uint32_t DecodeWhole(const std::vector<uint8_t>& file) {
  kumo::MemStream* stream = kumo::MemStreamOpen(file.data(), static_cast<int>(file.size()));
  const kumo::StreamSource source{&kumo::GetMemStreamOps(), stream};
  kumo::SoundDecoder decoder{};
  uint32_t size = 0;
  if (kumo::SoundDecoderOpen(source, &decoder) == 0) {
    kumo::platform::WaveFormat format{};
    uint8_t* pcm = nullptr;
    if (kumo::DecodeSoundToPcm(&decoder, &format, &pcm, &size) == 0) {
      benchmark::DoNotOptimize(pcm[size / 2]);
      kumo::TrackedFree(pcm);
    }
    kumo::SoundDecoderClose(&decoder);
  }
  source.ops->close(stream);
  return size;
}

// A media file decoded whole again and again; items are PCM frames of `frameBytes`.
void DecodeMedia(benchmark::State& state, const char* name, uint64_t frameBytes) {
  const std::vector<uint8_t> file = MediaFile(name);
  uint64_t bytes = 0;
  for (auto _ : state) bytes += DecodeWhole(file);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(static_cast<int64_t>(bytes / frameBytes));
}

void Mp3_kumo(benchmark::State& state) { DecodeMedia(state, "sentou1.mp3", 4); }
BENCHMARK(Mp3_kumo)->Name("DecodeBattleMusicMp3/kumo")->Unit(benchmark::kMillisecond);

// libmpg123 fed the whole file at once, into a block of the same size.
void Mp3_mpg123(benchmark::State& state) {
  const std::vector<uint8_t> file = MediaFile("sentou1.mp3");
  std::vector<uint8_t> pcm(file.size() * 16);
  uint64_t bytes = 0;
  for (auto _ : state) {
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    mpg123_open_feed(handle);
    size_t total = 0, done = 0;
    int result = mpg123_decode(handle, file.data(), file.size(), pcm.data(), pcm.size(), &done);
    total += done;
    while (result != MPG123_NEED_MORE && result != MPG123_ERR && total < pcm.size()) {
      result = mpg123_decode(handle, nullptr, 0, pcm.data() + total, pcm.size() - total, &done);
      total += done;
    }
    mpg123_delete(handle);
    benchmark::DoNotOptimize(pcm[total / 2]);
    bytes += total;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(static_cast<int64_t>(bytes / 4));
}
BENCHMARK(Mp3_mpg123)->Name("DecodeBattleMusicMp3/mpg123")->Unit(benchmark::kMillisecond);

void Wav_kumo(benchmark::State& state) { DecodeMedia(state, "power33.wav", 2); }
BENCHMARK(Wav_kumo)->Name("DecodeChargeReadyWav/kumo");

// The data chunk copied into a new block: what reading PCM whole costs at the least.
void Wav_memcpy(benchmark::State& state) {
  const std::vector<uint8_t> file = MediaFile("power33.wav");
  const size_t data = file.size() - 44;
  uint64_t bytes = 0;
  for (auto _ : state) {
    std::vector<uint8_t> pcm(data);
    std::memcpy(pcm.data(), file.data() + 44, data);
    benchmark::DoNotOptimize(pcm.data());
    bytes += data;
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.SetItemsProcessed(static_cast<int64_t>(bytes / 2));
}
BENCHMARK(Wav_memcpy)->Name("DecodeChargeReadyWav/memcpy");

}  // namespace

int main(int argc, char** argv) {
  return kumo::bench::RunWithPeerRatios(argc, argv, {"Msamples/s", 1e6, false});
}
