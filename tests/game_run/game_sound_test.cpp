// What the whole game plays, captured by the headless sound device: the title music, then the
// start sound with the battle music, then a shot's sound, each found sample for sample in the
// capture by subtracting the decoded media files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "kumo/platform/sound_device.h"
#include "tests/game_run/game_run_fixture.h"
#include "tests/platform/sound_files.h"
#include "tests/sound/decode_fixture.h"

namespace game {
namespace {

constexpr int kRate = 44100;
constexpr size_t kWindow = 1024;  // samples compared to find a sound

// The first channel of 16-bit PCM of `channels` channels.
std::vector<int> FirstChannel(const std::vector<uint8_t>& pcm, int channels) {
  const std::vector<int16_t> samples = kumo::platform::Samples16(pcm);
  std::vector<int> channel;
  for (size_t i = 0; i < samples.size(); i += channels) channel.push_back(samples[i]);
  return channel;
}

std::vector<int> MediaSound(const char* name) {
  const kumo::Decoded decoded =
      kumo::Decode(kumo::platform::ReadBytes(std::string(KUMO_SOURCE_DIR) + "/media/" + name));
  EXPECT_TRUE(decoded.opened) << name;
  EXPECT_EQ(decoded.format.samplesPerSecond, static_cast<uint32_t>(kRate)) << name;
  return FirstChannel(decoded.pcm, decoded.format.channels);
}

int Saturated(int value) { return std::clamp(value, -32768, 32767); }

// What the mixer made of the sounds placed so far (their sum, saturated) against the capture.
struct Mix {
  std::vector<int> capture;
  std::vector<int> sum;  // of the placed sounds, before saturation

  explicit Mix(std::vector<int> captured) : capture(std::move(captured)), sum(capture.size(), 0) {}

  void Place(const std::vector<int>& sound, size_t at) {
    for (size_t i = 0; i < sound.size() && at + i < sum.size(); ++i) sum[at + i] += sound[i];
  }

  // How far the capture is from the mix, on average over [from, to), with `sound` placed at
  // `at` too (none: as it is).
  double Error(size_t from, size_t to, const std::vector<int>* sound = nullptr,
               size_t at = 0) const {
    double total = 0;
    for (size_t i = from; i < to; ++i) {
      int value = sum[i];
      if (sound != nullptr && i >= at && i - at < sound->size()) value += (*sound)[i - at];
      total += std::abs(capture[i] - Saturated(value));
    }
    return total / static_cast<double>(to - from);
  }

  // Where a sound starts between two offsets: the offset at which its first loud window fits
  // the capture best, and how well.
  struct Found {
    size_t at = 0;
    double error = std::numeric_limits<double>::max();
  };
  Found Find(const std::vector<int>& sound, size_t from, size_t to) const {
    size_t loud = 0;
    while (loud < sound.size() && std::abs(sound[loud]) < 2000) ++loud;
    Found best;
    if (loud + kWindow > sound.size()) return best;
    for (size_t at = from; at < to && at + loud + kWindow <= capture.size(); ++at) {
      const double error = Error(at + loud, at + loud + kWindow, &sound, at);
      if (error < best.error) best = {at, error};
    }
    return best;
  }

  // The first offset from `from` on where the capture leaves the mix.
  size_t Departure(size_t from) const {
    while (from < capture.size() && std::abs(capture[from] - Saturated(sum[from])) < 64) ++from;
    return from;
  }
};

double MeanMagnitude(const std::vector<int>& signal, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += std::abs(signal[i]);
  return sum / static_cast<double>(to - from);
}

TEST_F(GameRun, TheTitleMusicTheBattleStartAndItsMusicAndAShotAreHeard) {
  const fs::path out = dir_ / "sound.wav";
  setenv("KUMO_AUDIO_OUT", out.c_str(), 1);
  const int result = RunIn(true,
                           "60 down SPACE\n61 up SPACE\n"
                           "120 down 1\n121 up 1\n"  // 1P fires
                           "200 close\n");
  unsetenv("KUMO_AUDIO_OUT");
  ASSERT_EQ(result, 0);
  kumo::platform::WavFile capture;
  ASSERT_TRUE(kumo::platform::ReadWav(out.string(), &capture));
  Mix mix(FirstChannel(capture.data, 2));
  ASSERT_GT(mix.capture.size(), size_t{3 * kRate});

  const std::vector<int> title = MediaSound("opening.mp3");
  const std::vector<int> start = MediaSound("start.mp3");
  const std::vector<int> battle = MediaSound("sentou1.mp3");
  const std::vector<int> fire = MediaSound("fire.mp3");

  // The title music from the first frames on, until Space starts the battle about a second on.
  const Mix::Found titleAt = mix.Find(title, 0, kRate / 2);
  ASSERT_LT(titleAt.error, 2.0);
  mix.Place(title, titleAt.at);
  const size_t departure = mix.Departure(titleAt.at);
  EXPECT_NEAR(static_cast<double>(departure - titleAt.at) / kRate, 1.0, 0.3);
  // There the title music stops, and the start sound and the battle music begin together.
  mix.sum.assign(mix.sum.size(), 0);
  mix.Place(std::vector<int>(title.begin(), title.begin() + (departure - titleAt.at)), titleAt.at);
  std::vector<int> together = battle;
  for (size_t i = 0; i < start.size() && i < together.size(); ++i) together[i] += start[i];
  const Mix::Found startAt = mix.Find(together, departure - kRate / 10, departure + kWindow);
  ASSERT_LT(startAt.error, 2.0);
  mix.Place(together, startAt.at);
  EXPECT_GT(MeanMagnitude(mix.capture, startAt.at, startAt.at + kRate), 500.0);

  // The shot, a second after the battle began, is all that is left.
  const Mix::Found fireAt = mix.Find(fire, startAt.at + kRate / 2, startAt.at + 2 * kRate);
  ASSERT_LT(fireAt.error, 2.0);
  EXPECT_NEAR(static_cast<double>(fireAt.at - startAt.at) / kRate, 1.0, 0.2);
  mix.Place(fire, fireAt.at);
  EXPECT_LT(mix.Error(0, mix.capture.size()), 2.0);
}

// Without a sound device (here: taken by another program) the game runs through its title and
// a battle all the same, silent.
TEST_F(GameRun, WithoutASoundDeviceTheGamePlaysSilent) {
  kumo::platform::SoundDevice* taken = nullptr;
  ASSERT_EQ(kumo::platform::OpenSoundDevice(&taken), kumo::platform::kSoundOk);
  const int result = RunIn(true, "60 down SPACE\n61 up SPACE\n120 down 1\n121 up 1\n150 close\n");
  kumo::platform::CloseSoundDevice(taken);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Game().scene, Battle);
}

}  // namespace
}  // namespace game
