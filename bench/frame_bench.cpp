// The battle scene's whole frame on the headless backend: clearing the screen, the game's own
// battle update with both fighters drawn, and presenting, in software mode and in hardware mode
// without a 3D device. Beside them memcpy of the bytes such a frame must touch at least.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/peer_ratio.h"
#include "bench/running_game.h"
#include "game/scenes.h"
#include "kumo/kumo.h"
#include "kumo/render/display.h"

namespace {

using kumo::bench::RunningGame;

constexpr int kScreenWidth = 640, kScreenHeight = 480;
constexpr int kSpriteWidth = 192, kSpriteHeight = 64;  // a fighter's animation cell
constexpr int kLabelWidth = 60, kLabelHeight = 72;     // "1P" and "2P" above them

void RunBattleFrame(benchmark::State& state, bool software) {
  RunningGame running(software);
  if (running.Error() != nullptr) {
    state.SkipWithError(running.Error());
    return;
  }
  for (auto _ : state) {
    ClearScreen();
    game::UpdateBattle();
    FlipScreen();
  }
  state.SetItemsProcessed(state.iterations());
}

// The bytes per pixel of the screen the game gets on this display.
int ScreenPixelBytes() {
  RunningGame running(kumo::IsSoftwareRender() != 0);
  if (running.Error() != nullptr) return 0;
  return static_cast<int>(GetScreenPixelFormat()->dwRGBBitCount) / 8;
}

// Copies a picture of `width` x `height` pixels, stored without gaps, to `dest` at (x, y).
void CopyPicture(uint8_t* dest, const uint8_t* src, int width, int height, int x, int y,
                 int bytes) {
  const size_t pitch = static_cast<size_t>(kScreenWidth) * bytes;
  const size_t line = static_cast<size_t>(width) * bytes;
  for (int row = 0; row < height; ++row) {
    std::memcpy(dest + (y + row) * pitch + x * bytes, src + row * line, line);
  }
}

// The least one battle frame must do: fill the back buffer, copy the background over it, copy
// two fighters and two labels, and copy the back buffer to the window.
void RunFrameBound(benchmark::State& state) {
  const int bytes = ScreenPixelBytes();
  if (bytes == 0) {
    state.SkipWithError("the library did not start");
    return;
  }
  const size_t screen = static_cast<size_t>(kScreenWidth) * kScreenHeight * bytes;
  std::vector<uint8_t> back(screen), background(screen, 1), window(screen);
  const std::vector<uint8_t> sprite(static_cast<size_t>(kSpriteWidth) * kSpriteHeight * bytes, 2);
  const std::vector<uint8_t> label(static_cast<size_t>(kLabelWidth) * kLabelHeight * bytes, 3);
  for (auto _ : state) {
    std::memset(back.data(), 0, screen);
    std::memcpy(back.data(), background.data(), screen);
    for (const int x : {104, 304}) {
      CopyPicture(back.data(), sprite.data(), kSpriteWidth, kSpriteHeight, x, 300, bytes);
      CopyPicture(back.data(), label.data(), kLabelWidth, kLabelHeight, x + 66, 200, bytes);
    }
    std::memcpy(window.data(), back.data(), screen);
    benchmark::DoNotOptimize(window.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(std::to_string(8 * bytes) + "-bit screen");
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything reads it: the whole library runs headless.
  setenv("KUMO_PLATFORM", "headless", 1);
  // Hardware first: software mode, once on, stays on for the process.
  for (const bool software : {false, true}) {
    const std::string group = software ? "battle-frame/software" : "battle-frame/hardware";
    benchmark::RegisterBenchmark((group + "/kumo").c_str(), RunBattleFrame, software);
    benchmark::RegisterBenchmark((group + "/memcpy").c_str(), RunFrameBound);
  }
  // The present's waits yield the processor, which on a busy machine runs others meanwhile:
  // the frame's work is its CPU time.
  return kumo::bench::RunWithPeerRatios(argc, argv, {"frames/s", 1, true});
}
