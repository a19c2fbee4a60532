// Fuzz target: a WAV file (PCM, ADPCM, A-law, µ-law or MPEG data) through the sound decoder.
#include "tests/fuzz/fuzz_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return kumo::FuzzSoundDecoder(data, size);
}
