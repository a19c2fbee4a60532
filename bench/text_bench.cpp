// Text in the game: the result screen's frame (the battle update and the result update, which
// makes the default font again twice a frame through the game's own setters), and the battle's
// six numbers drawn from a warm glyph cache against SDL_ttf drawing the same strings from its
// own cache onto a screen-sized surface.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

#include "bench/default_face_file.h"
#include "bench/peer_ratio.h"
#include "bench/running_game.h"
#include "game/game_state.h"
#include "game/scenes.h"
#include "kumo/kumo.h"

namespace {

using kumo::bench::RunningGame;

struct Number {
  int x, y, value;
};
// The battle's numbers at the start of a round: level, hit points and energy of 1P and of 2P.
constexpr Number kNumbers[] = {{251, 60, 1},  {251, 95, 1},  {305, 60, 20},
                               {305, 95, 20}, {370, 60, 15}, {370, 95, 15}};
constexpr int kNumberCount = 6;

// 2P is down, so each frame shows "1P　Win！！"; the deadline is pushed on so that the result
// screen never ends.
void RunResultFrame(benchmark::State& state) {
  RunningGame running(false);
  if (running.Error() != nullptr) {
    state.SkipWithError(running.Error());
    return;
  }
  game::GameState& game = game::Game();
  for (auto _ : state) {
    game.player2.hp = 0;
    game.resultDeadline = game::GameClock() + 1000000;
    game::UpdateBattle();
    game::UpdateResult();
  }
  state.SetItemsProcessed(state.iterations());
}

void RunNumbers(benchmark::State& state) {
  RunningGame running(false);
  if (running.Error() != nullptr) {
    state.SkipWithError(running.Error());
    return;
  }
  const int white = MakeColor(255, 255, 255);
  SetDefaultFontSize(20);
  SetDefaultFontWeight(9);
  for (const Number& n : kNumbers) PrintTextFormat(n.x, n.y, white, "%d ", n.value);
  for (auto _ : state) {
    for (const Number& n : kNumbers) PrintTextFormat(n.x, n.y, white, "%d ", n.value);
  }
  state.SetItemsProcessed(state.iterations() * kNumberCount);
}

// SDL_ttf's solid (one bit per pixel) rendering, bold like thickness 9, each string made into a
// surface from its glyph cache and blitted onto a 32-bit screen, as the game's windowed screen.
void RunNumbersSdlTtf(benchmark::State& state) {
  if (TTF_Init() != 0) {
    state.SkipWithError("TTF_Init failed");
    return;
  }
  TTF_Font* font = TTF_OpenFont(kumo::bench::DefaultFaceFile().c_str(), 20);
  SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_XRGB8888);
  if (font == nullptr || screen == nullptr) {
    state.SkipWithError("no font or no surface");
  } else {
    TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    const SDL_Color white = {255, 255, 255, 255};
    const auto draw = [&](const Number& n) {
      char text[16];
      std::snprintf(text, sizeof text, "%d ", n.value);
      SDL_Surface* rendered = TTF_RenderUTF8_Solid(font, text, white);
      SDL_Rect at = {n.x, n.y, 0, 0};
      SDL_BlitSurface(rendered, nullptr, screen, &at);
      SDL_FreeSurface(rendered);
    };
    for (const Number& n : kNumbers) draw(n);
    for (auto _ : state) {
      for (const Number& n : kNumbers) draw(n);
    }
    state.SetItemsProcessed(state.iterations() * kNumberCount);
  }
  if (screen != nullptr) SDL_FreeSurface(screen);
  if (font != nullptr) TTF_CloseFont(font);
  TTF_Quit();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("KUMO_PLATFORM", "headless", 1);
  benchmark::RegisterBenchmark("result-frame/kumo", RunResultFrame);
  benchmark::RegisterBenchmark("battle-numbers/kumo", RunNumbers);
  benchmark::RegisterBenchmark("battle-numbers/sdl_ttf", RunNumbersSdlTtf);
  // Frames, and strings, a second of the benchmark thread's time.
  return kumo::bench::RunWithPeerRatios(argc, argv, {"/s", 1, true});
}
