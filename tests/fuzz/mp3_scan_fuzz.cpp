// Fuzz target: MP3 data through the sound decoder's tag handling and frame scan. The input goes
// behind an empty ID3v2 tag, so that it is never taken for a WAV file.
#include <vector>

#include "tests/fuzz/fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0};
  file.insert(file.end(), data, data + size);
  return kumo::FuzzSoundDecoder(file.data(), file.size());
}
