// The sound system: the sound device with its primary output and the silent buffer that keeps
// the output running between sounds.
#pragma once

#include "kumo/platform/sound_device.h"

namespace kumo {

struct SoundSystem {
  platform::SoundDevice* device;  // none while the system is down
  platform::PlayBuffer* silent;   // none when it could not be made
};

SoundSystem& Sound();

// Brings the sound device up; -1 when there is none (the program then runs silent).
int InitSound();
// Deletes every sound and shuts the device down; -1 when it is down.
int EndSound();

}  // namespace kumo
