// The kinds of sound data a decoder opens, each recognised over a rewound stream, and what the
// decoder does per kind. Used only by the sound decoder.
#pragma once

#include "kumo/sound/sound_decoder.h"

namespace kumo {

// Each recognises its kind from the stream's start and fills the decoder's format, data and
// kind state (the work buffer is the decoder's). 0, or -1 with everything it took released.
int OpenPcmWav(SoundDecoder* decoder);
int OpenCompressedWav(SoundDecoder* decoder);
int OpenVorbis(SoundDecoder* decoder);
int OpenMp3(SoundDecoder* decoder);

// Reads the data into memory, opens the conversion from the decoder's source format to the PCM
// the converter suggests, and sizes the work buffer for `thirds` thirds of a second of that PCM
// (or one slice's, when more). 0, or -1 with the source format, the data and the conversion
// released.
int StartConversion(SoundDecoder* decoder, uint32_t thirds);

// Each refills the work buffer from the start: the bytes put there, 0 at the end of the data.
uint32_t RefillPcmWav(SoundDecoder* decoder);
uint32_t RefillConverted(SoundDecoder* decoder);
uint32_t RefillVorbis(SoundDecoder* decoder);

// Each releases its kind's state.
void CloseConverted(SoundDecoder* decoder);
void CloseVorbis(SoundDecoder* decoder);

// The stream's size, the stream left at its start; -1 when it cannot seek.
int StreamSize(const StreamSource& source);
// Exactly `bytes` from the stream's position; false when it ends first.
bool ReadExactly(const StreamSource& source, void* destination, int bytes);

}  // namespace kumo
